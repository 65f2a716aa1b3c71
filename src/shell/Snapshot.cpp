/*
 * Turns a key press into a PNG file and tells the player how it went. The logic step only records
 * the request; the next finished frame fulfils it, since the pixels exist only then. Taking the
 * picture picks a directory, builds a name from the clock and the game state, saves under the
 * first free name and leaves a notice. The request flag and the notice are shared by both sides:
 * logic steps count the notice down, frames draw it.
 */
#include "shell/Snapshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "input/Controller.h"
#include "shell/Settings.h"
#include "files/Records.h"
#include "helpers/SafeFile.h"
#include "world/DataObjects.h"
#include "world/Page.h"
#include "world/Phrases.h"
#include "helpers/pngout.h"

namespace {

// Logic steps a notice stays: about a second.
const int noticeSteps = 33;
const int noticeY = 70;  // between the heads-up line and the item message

// Set by a logic step and cleared by the next frame, so several presses between two frames give
// one picture.
bool pictureAsked = false;
std::string notice;
int noticeLeft = 0;

const char* const shotTexts[2][2] = {
    {"Screenshot saved: %s", "Capture enregistree: %s"},
    {"Screenshot not saved", "Capture non enregistree"},
};

const char* shotText(int which)
{
    // Row 0 is success, row 1 failure; any phrase table other than the French one gets English.
    return shotTexts[which][phrases == french ? 1 : 0];
}

bool isDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What the screen shows, for the picture's name.
std::string placeOnScreen(const RaceState& race)
{
    if (race.gameState == STATE_MENU)
        return "menu";
    if (race.gameState == STATE_STORY)
        return "story";
    if (race.gameState == STATE_VICTORY)
        return "victory";
    // Tested after the three game states, so it matters only when none of them holds.
    if (race.levelPicture)
        return "picture";
    return "level" + std::to_string(race.level);
}

std::string baseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The value of a user-dirs.dirs line: "$HOME/..." or "/...", quoted, with
// shell escapes; anything else names no directory.
std::string userDirValue(std::string quoted, const std::string& home)
{
    // Trailing blanks, a carriage return included, would otherwise hide the closing quote from the
    // test below.
    while (!quoted.empty() && std::isspace(static_cast<unsigned char>(quoted.back())))
        quoted.pop_back();
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return "";
    std::string value;
    for (size_t i = 1; i + 1 < quoted.size(); i++) {
        // A backslash is dropped and the character after it kept, so "a\"b" gives a"b. The bound
        // stops the closing quote from being taken as the escaped character.
        if (quoted[i] == '\\' && i + 2 < quoted.size())
            i++;
        value += quoted[i];
    }
    const std::string homePrefix = "$HOME";
    if (value.compare(0, homePrefix.size(), homePrefix) == 0) {
        std::string rest = value.substr(homePrefix.size());
        // Only the whole word $HOME is replaced: with home /home/me, "$HOME/Pictures" gives
        // /home/me/Pictures, while "$HOMEWORK/x" is refused.
        if (!rest.empty() && rest[0] != '/')
            return "";
        value = home + rest;
    }
    return value;
}

std::string withoutTrailingSlashes(std::string path)
{
    // The root directory keeps its single slash.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string userPicturesDirectory()
{
    std::string config = configDirectory();
    std::string text, problem;
    // A file that cannot be read counts as an empty one, which leaves only the environment to name
    // a directory.
    if (config.empty() || readWholeFile(config + "/user-dirs.dirs", 64 * 1024, &text, &problem) != READ_DONE)
        text.clear();
    const char* home = std::getenv("HOME");
    return picturesDirectory(std::getenv("XDG_PICTURES_DIR"), text, home ? home : "");
}

void takePicture(BITMAP* frame, const RaceState& race)
{
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    std::string pictures = userPicturesDirectory();
    std::string dir = snapshotDirectory(pictures.empty() ? nullptr : pictures.c_str(), gameDataDirectory());
    // An empty dir skips the saving, so both kinds of failure arrive below as an empty path.
    std::string path = dir.empty() ? "" : saveSnapshot(frame, dir, snapshotName(local, placeOnScreen(race)));
    char text[300];
    if (path.empty()) {
        std::fprintf(stderr, "ransomrun: the screenshot could not be written to %s\n",
                     dir.empty() ? "any directory (no HOME)" : dir.c_str());
        showNotice(shotText(1));
        return;
    }
    std::snprintf(text, sizeof text, shotText(0), baseName(path).c_str());
    showNotice(text);
}

} // namespace

std::string snapshotDirectory(const char* picturesDir, const std::string& dataDir)
{
    // Only the pictures directory itself must exist; its subdirectory is made when the picture is
    // saved.
    if (picturesDir && picturesDir[0] == '/' && isDirectory(picturesDir))
        return std::string(picturesDir) + "/Ransom Run";
    return dataDir;
}

std::string picturesDirectory(const char* fromEnvironment, const std::string& userDirs,
                              const std::string& home)
{
    std::string found;
    // A relative path here is ignored and the lookup goes on to the file's text.
    if (fromEnvironment && fromEnvironment[0] == '/') {
        found = fromEnvironment;
    } else {
        const std::string key = "XDG_PICTURES_DIR=";
        size_t start = 0;
        while (start < userDirs.size()) {
            size_t end = userDirs.find('\n', start);
            if (end == std::string::npos)
                end = userDirs.size();
            std::string line = userDirs.substr(start, end - start);
            size_t first = line.find_first_not_of(" \t");
            // The name must be the first thing on the line after blanks, so a line starting with #
            // does not match. A later line replaces an earlier one even when its own value is
            // refused.
            if (first != std::string::npos && line.compare(first, key.size(), key) == 0)
                found = userDirValue(line.substr(first + key.size()), home);  // the last line counts
            start = end + 1;
        }
    }
    // Both sides lose their trailing slashes first, so "$HOME/" is recognised as home too.
    if (found.empty() || found[0] != '/' || withoutTrailingSlashes(found) == withoutTrailingSlashes(home))
        return "";
    return found;
}

std::string snapshotName(const std::tm& when, const std::string& place)
{
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &when);
    return std::string("ransomrun-") + stamp + "-" + place + ".png";
}

std::string saveSnapshot(BITMAP* frame, const std::string& dir, const std::string& name)
{
    // The last four characters are cut as ".png", so name must end in it. The stem, not dir, is
    // passed on below because the directory wanted is the stem's parent.
    std::string stem = dir + "/" + name.substr(0, name.size() - 4);
    if (!makeParentDirectories(stem) || !isDirectory(dir))
        return "";
    // Each name is claimed by creating it: a name taken meanwhile, or a link
    // planted under it, is passed by; after -99 there is no picture.
    for (int n = 1; n < 100; n++) {
        std::string path = n == 1 ? stem + ".png" : stem + "-" + std::to_string(n) + ".png";
        PngWrite written = savePngNew(frame, path.c_str());
        // Only a taken name leads to the next number; any other failure would meet the same
        // directory again, so it ends the search.
        if (written != PNG_TAKEN)
            return written == PNG_WRITTEN ? path : "";
    }
    return "";
}

void snapshotStep()
{
    if (actionPressedAnew(ACTION_PICTURE))
        pictureAsked = true;
    if (noticeLeft > 0)
        noticeLeft--;
}

void showNotice(const std::string& text)
{
    notice = text;
    noticeLeft = noticeSteps;
}

void beforeFrameShown(BITMAP* frame, const RaceState& race)
{
    if (pictureAsked) {
        // Cleared before the attempt, so a failed picture is not tried again on every frame.
        pictureAsked = false;
        takePicture(frame, race);
    }
    // Read after the picture is taken, so its notice already appears on this same frame.
    if (noticeLeft <= 0)
        return;
    FONT* font = dataFont(FNT_SMALL);
    drawShadowedNotice(frame, font, PAGE_CENTRE_X, noticeY, notice.c_str());
}
