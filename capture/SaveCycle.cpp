#include "capture/SaveCycle.h"

#include "capture/TimestampName.h"

namespace {

const char* const kPromptTitle = "系统提示!!";

// Enough for any burst of saves within one second; past it the write reports the clash.
constexpr int kMaxNameSuffix = 9999;

}  // namespace

// Two saves in one second (or two moments with the same unpadded stem) must not overwrite
// each other: a taken name gets "_2", "_3", ... before its extension.
std::string SaveCycle::FreeFileName(const std::string& folder, const std::string& stem, const std::string& extension) {
    std::string name = stem + extension;
    for (int suffix = 2; suffix <= kMaxNameSuffix && files_.Exists(folder + "\\" + name); ++suffix)
        name = stem + "_" + std::to_string(suffix) + extension;
    return name;
}

bool SaveCycle::Run() {
    ImageBytes image = clipboard_.ReadBitmap();
    if (image.empty()) {
        if (window_.ClearPreviewChecked()) window_.ShowPreview({});
        return false;
    }
    window_.ShowPreview(image);

    const std::string typedFolder = window_.SaveFolderText();
    std::string folder = typedFolder;
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();

    if (!files_.Exists(folder)) {
        if (!prompts_.AskYesNo("[ " + folder + "\\ ] 不存在,是否创建？", kPromptTitle)) return false;
        fileHelper_.MakeFolders(folder);
    }

    const bool jpg = window_.JpgChecked();
    const std::string stem = MakeTimestampName(clock_.Now());
    const std::string extension = jpg ? ".jpg" : ".png";

    ImageBytes encoded;
    if (!encoder_.Encode(image, jpg ? kFormatJpeg : kFormatPng, encoded)) {
        prompts_.ShowError(jpg ? "截图转换为 jpg 失败!" : "截图转换为 png 失败!", kPromptTitle);
        return false;
    }

    const std::string fileName = FreeFileName(folder, stem, extension);
    const std::string fullPath = folder + "\\" + fileName;
    if (!files_.WriteNewFile(fullPath, encoded)) {
        prompts_.ShowError("截图保存为 [ " + fileName + " ] 失败!", kPromptTitle);
        return false;
    }

    ++state_.saveCount;
    window_.SetCaption("映匣 V 1.0 第 [ " + std::to_string(state_.saveCount) + " ] 个.");

    if (window_.SaveNoticeChecked()) prompts_.ShowNotice(" [ " + fileName + " ] 保存成功!", typedFolder);

    // A 4K picture is tens of megabytes: give it back before the clipboard work.
    ImageBytes().swap(image);
    ImageBytes().swap(encoded);

    clipboard_.PutText(fullPath);
    return true;
}
