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
    ImageBytes image = clipboard_.ReadBitmap();
    if (image.empty()) {
        if (window_.ClearPreviewChecked()) window_.ShowPreview({});
        return false;
    }
    window_.ShowPreview(image);

    // The box may hold an empty or a relative text; the question, the file, the notice and
    // the clipboard all use the full path, and the box keeps what the user typed.
    const std::u16string typedFolder = window_.SaveFolderText();
    const std::u16string folder = ResolveSaveFolder(typedFolder, folderBases_);

    if (!files_.Exists(folder)) {
        if (!prompts_.AskYesNo(u"[ " + folder + u"\\ ] 不存在,是否创建？", kPromptTitle)) return false;
        fileHelper_.MakeFolders(folder);
    }

    const bool jpg = window_.JpgChecked();
    const std::u16string stem = MakeTimestampName(clock_.Now());
    const std::u16string extension = jpg ? u".jpg" : u".png";

    ImageBytes encoded;
    if (!encoder_.Encode(image, jpg ? kFormatJpeg : kFormatPng, encoded)) {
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

    // A 4K picture is tens of megabytes: give it back before the clipboard work.
    ImageBytes().swap(image);
    ImageBytes().swap(encoded);

    clipboard_.PutText(fullPath);
    return true;
}
