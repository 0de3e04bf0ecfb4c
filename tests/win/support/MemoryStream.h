#pragma once
#include <windows.h>
#include <objidl.h>

#include <cstddef>
#include <cstdint>

#include "picture/ImageBytes.h"

// An IStream in process memory, for GDI+ to decode from and encode into.
//
// Writing grows the buffer geometrically. The stream of CreateStreamOnHGlobal grows its block
// in small steps under Wine, which made encoding a large PNG several times slower than the
// encoding itself; the bytes written here are the same.
class MemoryStream final : public IStream {
public:
    // An empty stream that takes writes. Holds one reference; null when out of memory.
    static MemoryStream* CreateWritable();
    // A read-only stream over bytes the caller keeps alive and unchanged for the stream's
    // whole life. Holds one reference; null when out of memory.
    static MemoryStream* CreateReader(const std::uint8_t* data, std::size_t size);

    // Everything written so far; the stream is empty afterwards.
    ImageBytes TakeBytes();
    std::size_t size() const { return readOnly_ ? readOnlySize_ : bytes_.size(); }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // ISequentialStream
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* written) override;
    // IStream
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER newSize) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override;

private:
    MemoryStream() = default;
    ~MemoryStream() = default;
    const std::uint8_t* data() const { return readOnly_ ? readOnlyData_ : bytes_.data(); }

    LONG references_ = 1;
    bool readOnly_ = false;
    const std::uint8_t* readOnlyData_ = nullptr;
    std::size_t readOnlySize_ = 0;
    ImageBytes bytes_;
    std::uint64_t position_ = 0;
};
