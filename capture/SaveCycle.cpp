#include "capture/SaveCycle.h"
#include "text/ProgramText.h"

#include "capture/TimestampName.h"

namespace {

const char16_t* const kPromptTitle = u"系统提示!!";

// Enough for any burst of saves within one second; past it the write reports the clash.
constexpr int kMaxNameSuffix = 9999;

}  // namespace

// Two saves in one second (or two moments with the same unpadded stem) must not overwrite
// each other: a taken name gets "_2", "_3", ... before its extension.
std::u16string SaveCycle::FreeFileName(const std::u16string& folder, const std::u16string& stem, const std::u16string& extension) {
    std::u16string name = stem + extension;
    for (int suffix = 2; suffix <= kMaxNameSuffix && files_.Exists(folder + u"\\" + name); ++suffix)
        name = stem + u"_" + TextFromAscii(std::to_string(suffix)) + extension;
    return name;
}

bool SaveCycle::Run() {
    // The picture lives in the clipboard's own block, valid only while the clipboard is open:
    // it is previewed and encoded in that time, and every box comes after it is closed again,
    // so no other program waits on the clipboard while the user decides.
    const bool jpg = window_.JpgChecked();
    ImageBytes encoded;
    EncodeResult result = EncodeResult::kFailed;
    int width = 0, height = 0;
    const bool found = clipboard_.ReadBitmap([&](const Picture& picture) {
        window_.ShowPreview(picture);
        width = picture.width;
        height = picture.height;
        result = encoder_.Encode(picture, jpg ? kFormatJpeg : kFormatPng, encoded);
    });
    if (!found) {
        if (window_.ClearPreviewChecked()) window_.ClearPreview();
        return false;
    }

    // The box may hold an empty or a relative text; the question, the file, the notice and
    // the clipboard all use the full path, and the box keeps what the user typed.
    const std::u16string typedFolder = window_.SaveFolderText();
    const std::u16string folder = ResolveSaveFolder(typedFolder, folderBases_);

    if (!files_.Exists(folder)) {
        if (!prompts_.AskYesNo(u"[ " + folder + u"\\ ] 不存在,是否创建？", kPromptTitle)) return false;
        fileHelper_.MakeFolders(folder);
    }

    const std::u16string stem = MakeTimestampName(clock_.Now());
    const std::u16string extension = jpg ? u".jpg" : u".png";

    if (result == EncodeResult::kTooLarge) {
        prompts_.ShowError(u"截图过大 [ " + TextFromAscii(std::to_string(width)) + u" x " +
                               TextFromAscii(std::to_string(height)) + u" ],无法保存为 " +
                               (jpg ? u"jpg!" : u"png!"),
                           kPromptTitle);
        return false;
    }
    if (result != EncodeResult::kEncoded) {
        prompts_.ShowError(jpg ? u"截图转换为 jpg 失败!" : u"截图转换为 png 失败!", kPromptTitle);
        return false;
    }

    const std::u16string fileName = FreeFileName(folder, stem, extension);
    const std::u16string fullPath = folder + u"\\" + fileName;
    if (!files_.WriteNewFile(fullPath, encoded)) {
        prompts_.ShowError(u"截图保存为 [ " + fileName + u" ] 失败!", kPromptTitle);
        return false;
    }

    ++state_.saveCount;
    window_.SetCaption(u"映匣 V 1.0 第 [ " + TextFromAscii(std::to_string(state_.saveCount)) + u" ] 个.");

    if (window_.SaveNoticeChecked()) {
        const bool typedBackslash = !typedFolder.empty() && (typedFolder.back() == u'\\' || typedFolder.back() == u'/');
        prompts_.ShowNotice(u" [ " + fileName + u" ] 保存成功!", typedBackslash ? folder + u"\\" : folder);
    }

    // A large file is many megabytes: give it back before the clipboard work.
    ImageBytes().swap(encoded);

    clipboard_.PutText(fullPath);
    return true;
}
