/*
 * Implements an IStream in memory with two modes: a writable stream that owns a growing byte
 * buffer, and a read-only stream over bytes the caller owns. size() and data() pick the buffer by
 * mode. Read, Write, Seek and CopyTo share one position_, which may lie past the end. Each object
 * starts with one reference and deletes itself on its last Release.
 */
#include "tests/win/support/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

// nothrow, so running out of memory yields null rather than an exception.
MemoryStream* MemoryStream::CreateWritable() { return new (std::nothrow) MemoryStream(); }

MemoryStream* MemoryStream::CreateReader(const std::uint8_t* data, std::size_t size) {
    MemoryStream* stream = new (std::nothrow) MemoryStream();
    if (stream) {
        stream->readOnly_ = true;
        stream->readOnlyData_ = data;
        stream->readOnlySize_ = size;
    }
    return stream;
}

ImageBytes MemoryStream::TakeBytes() {
    // The position goes back to zero, so later writes start from the beginning.
    position_ = 0;
    return std::move(bytes_);
}

HRESULT MemoryStream::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // IStream derives from ISequentialStream and IUnknown, so one pointer serves all three; the
    // AddRef is the reference handed to the caller.
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG MemoryStream::AddRef() { return ULONG(InterlockedIncrement(&references_)); }

ULONG MemoryStream::Release() {
    const LONG left = InterlockedDecrement(&references_);
    // The decrement's own result decides the deletion, so two threads releasing at once cannot
    // both delete the object.
    if (left == 0) delete this;
    return ULONG(left);
}

HRESULT MemoryStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (!buffer) return STG_E_INVALIDPOINTER;
    // Nothing is available when a seek left the position at or past the end; for example, size 10,
    // position 8 and count 5 copy 2 bytes and still return S_OK.
    const std::uint64_t available = position_ < size() ? size() - position_ : 0;
    const ULONG copied = ULONG(std::min<std::uint64_t>(count, available));
    if (copied) std::memcpy(buffer, data() + position_, copied);
    position_ += copied;
    if (read) *read = copied;
    return S_OK;  // as the HGLOBAL stream: a short read at the end is not an error
}

HRESULT MemoryStream::Write(const void* buffer, ULONG count, ULONG* written) {
    if (written) *written = 0;
    if (readOnly_) return STG_E_ACCESSDENIED;
    if (!buffer) return STG_E_INVALIDPOINTER;
    // end may pass the current size; for example, position 4 and count 6 on 8 bytes resize the
    // buffer to 10 before the copy.
    const std::uint64_t end = position_ + count;
    if (end > bytes_.max_size()) return STG_E_MEDIUMFULL;
    try {
        if (count && end > bytes_.size()) bytes_.resize(std::size_t(end));  // vector growth is geometric
    } catch (const std::bad_alloc&) {
        return STG_E_MEDIUMFULL;
    }
    if (count) std::memcpy(bytes_.data() + position_, buffer, count);
    position_ = end;
    if (written) *written = count;
    return S_OK;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    std::int64_t base = 0;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = std::int64_t(position_); break;
    case STREAM_SEEK_END: base = std::int64_t(size()); break;
    default: return STG_E_INVALIDFUNCTION;
    }
    const std::int64_t target = base + move.QuadPart;
    // Only a negative target is refused, and a position past the end is allowed; for example, size
    // 100 with STREAM_SEEK_END and -10 gives 90.
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = std::uint64_t(target);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER newSize) {
    if (readOnly_) return STG_E_ACCESSDENIED;
    if (newSize.QuadPart > bytes_.max_size()) return STG_E_MEDIUMFULL;
    try {
        bytes_.resize(std::size_t(newSize.QuadPart));
    } catch (const std::bad_alloc&) {
        return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

HRESULT MemoryStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
    if (!target) return STG_E_INVALIDPOINTER;
    const std::uint64_t available = position_ < size() ? size() - position_ : 0;
    std::uint64_t left = std::min<std::uint64_t>(count.QuadPart, available);
    std::uint64_t totalRead = 0, totalWritten = 0;
    HRESULT result = S_OK;
    while (left > 0 && SUCCEEDED(result)) {
        // Write takes a ULONG count, so the copy goes in chunks of at most 2^30 bytes.
        const ULONG chunk = ULONG(std::min<std::uint64_t>(left, 1u << 30));
        ULONG done = 0;
        result = target->Write(data() + position_, chunk, &done);
        // The position and the read total advance by the whole chunk, whatever the target reports
        // as written; the first failing write ends the loop, and its HRESULT is returned.
        position_ += chunk;
        totalRead += chunk;
        totalWritten += done;
        left -= chunk;
    }
    if (read) read->QuadPart = totalRead;
    if (written) written->QuadPart = totalWritten;
    return result;
}

// Nothing is buffered, so commit and revert have nothing to do; region locking is not offered.
HRESULT MemoryStream::Commit(DWORD) { return S_OK; }
HRESULT MemoryStream::Revert() { return S_OK; }
HRESULT MemoryStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT MemoryStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT MemoryStream::Stat(STATSTG* stat, DWORD) {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = size();
    stat->grfMode = readOnly_ ? STGM_READ : STGM_READWRITE;
    return S_OK;
}

HRESULT MemoryStream::Clone(IStream** copy) {
    if (!copy) return STG_E_INVALIDPOINTER;
    *copy = nullptr;
    // Only a read-only stream can be cloned; the clone views the same caller-owned bytes, starts
    // at this position and moves on independently after that.
    if (!readOnly_) return E_NOTIMPL;
    MemoryStream* clone = CreateReader(readOnlyData_, readOnlySize_);
    if (!clone) return E_OUTOFMEMORY;
    clone->position_ = position_;
    *copy = clone;
    return S_OK;
}
