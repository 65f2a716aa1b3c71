// The player's files: the input is read as a records file and as a settings
// file, whatever its line ends, sections, sizes and bytes. Records read
// whole are written and read back the same; the settings merged with a
// change of every key and of one control read back sound, with the changes.
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/Records.h"
#include "shell/Settings.h"

namespace {

void checkRecords(const std::string& text)
{
    RecordBook book;
    std::string problem;
    if (!recordsFromText(text, &book, &problem))
        return;
    RecordBook again;
    if (!recordsFromText(recordsText(book), &again, &problem) ||
        again.retEntries().size() > book.retEntries().size() ||
        again.retReached() != book.retReached())
        std::abort();
    for (const auto& entry : book.retEntries()) {
        LevelRecord kept = again.find(entry.first.first, entry.first.second);
        if (kept.timeSteps != entry.second.timeSteps || kept.marginSteps != entry.second.marginSteps)
            std::abort();
    }
}

void checkSettings(const std::string& text)
{
    Settings read;
    std::string problem;
    settingsFromText(text.data(), int(text.size()), &read, &problem);
    if (text.find('\0') != std::string::npos)
        return;
    Settings ours;
    ours.french = true;
    ours.musicVolume = 7;
    ours.gameSpeed = 75;
    ours.controls = {{"jump", "W"}, {"left", "A"}};
    SettingChanges changes(~0u & ~unsigned(SETTING_CONTROLS));
    changes.controls.insert("jump");
    std::string merged = mergedSettingsText(&text, ours, changes);
    Settings back;
    if (!settingsFromText(merged.data(), int(merged.size()), &back, &problem))
        std::abort();
    if (!back.french || back.musicVolume != 7 || back.gameSpeed != 75)
        std::abort();
    bool jump = false;
    for (const auto& control : back.controls)
        if (control.first == "jump")
            jump = control.second == "W";
    if (!jump)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    checkRecords(text);
    checkSettings(text);
    return 0;
}
