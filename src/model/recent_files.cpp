#include "model/recent_files.h"

#include "model/Gustrom1.h"
#include "model/text_files.h"
#include "platform/ShellHooks.h"
#include "platform/System.h"
#include "platform/VBError.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr const char *App = "Gustrom";
constexpr const char *Section = "Files";
constexpr int Entries = 9;
// "…" in Windows-1252.
constexpr const char *Ellipsis1252 = "\x85";
// The longest entry shown whole, in characters; a shortened one is no longer, unless its file name and the
// folder that holds it are.
constexpr size_t ShownLength = 48;

std::string keyOf(int i) {
    return std::to_string(i) + "Name";
}

} // namespace

std::string ShortRecentName(const std::string &path) {
    if (path.size() <= ShownLength)
        return path;
    // The folder that holds the file is always kept; each folder above it while the whole still fits.
    size_t cut = path.find_last_of("\\/", path.size() - 2);
    if (cut == std::string::npos || cut == 0)
        return path;
    cut = path.find_last_of("\\/", cut - 1);
    if (cut == std::string::npos || cut == 0)
        return path;
    while (cut > 0) {
        const size_t above = path.find_last_of("\\/", cut - 1);
        if (above == std::string::npos || path.size() - above + 1 > ShownLength)
            break;
        cut = above;
    }
    // An ellipsis marks what is left out: ".." would read as a real relative path.
    std::string shown(Ellipsis1252);
    shown.append(path, cut);
    return shown;
}

void ShowRecentFiles() {
    for (int i = 1; i <= Entries; ++i) {
        const std::string &entry = RecentFiles(i);
        std::string caption = "&";
        caption += std::to_string(i);
        caption += ' ';
        // "&" in a path is shown as itself, not taken as the item's access key.
        for (const char c : ShortRecentName(entry))
            caption += c == '&' ? std::string("&&") : std::string(1, c);
        Shell().RecentMenuSet(i, caption, !entry.empty());
    }
}

void LoadRecentFiles() {
    ShowRecentFiles();
    const std::string old = AppFolder + "Gustrom.old";
    if (std::filesystem::is_regular_file(old)) {
        // An older release kept four entries in a file of its own: take them over once.
        try {
            TextFileReader in(old);
            std::string line;
            for (int i = 1; i <= 4 && in.ReadLine(line); ++i)
                RecentFiles(i) = line;
            std::remove(old.c_str());
            return;
        } catch (const VBError &) {
            // Unreadable: the settings store's list serves.
        }
    }
    for (int i = 1; i <= Entries; ++i)
        RecentFiles(i) = VB::GetSetting(App, Section, keyOf(i));
}

void AddRecentFile() {
    ShowRecentFiles();
    for (int i = 1; i <= Entries; ++i)
        VB::SaveSetting(App, Section, keyOf(i), RecentFiles(i));
}
