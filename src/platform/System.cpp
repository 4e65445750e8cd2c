/*
 * Backs the system services with Qt and keeps their state in file-local variables: the pointer
 * shown, test overrides for folders, decimal mark, settings folder and clock, the configuration
 * map, the program starter and a beep count. Each override, while set, replaces the system's
 * answer; an empty string, 0, nullptr or an empty function restores it. Folder overrides are
 * normalised when set, so the getters return them unchanged. Settings open a new INI store on
 * every call, so nothing is cached between calls.
 */
#include "platform/System.h"

#include "platform/Busy.h"
#include "platform/Text1252.h"

#include <QApplication>
#include <QProcess>

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>

#ifdef __linux__
#include <sched.h>
#endif

namespace VB {
namespace {

// Tracked here, not read from Qt, so ScreenPointer answers even without a widget application.
int screenPointer = vbDefault;
std::string tempOverride;
std::string programOverride;
char separatorOverride = 0;
std::string settingsFolder;
std::optional<DateTime> fixedClock;
int beeps = 0;

// Native separators plus a trailing one when missing, e.g. "/tmp" gives "/tmp/" on Linux.
std::string withSeparator(QString folder) {
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return FromQt(folder);
}

// With the folder override the file is folder + app + ".ini"; otherwise the per-user INI store
// named by app as both organisation and application.
std::unique_ptr<QSettings> openStore(const std::string &app) {
    if (!settingsFolder.empty())
        return std::make_unique<QSettings>(ToQt(settingsFolder + app + ".ini"), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, ToQt(app), ToQt(app));
}

// Section and key join as a QSettings group path, e.g. "Options/Confirm".
QString keyOf(const std::string &section, const std::string &key) {
    return ToQt(section) + "/" + ToQt(key);
}

} // namespace

void DoEvents() {
    const PumpScope pumping;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void SetScreenPointer(int pointer) {
    const bool wasBusy = screenPointer == vbHourglass;
    screenPointer = pointer;
    // The value is still recorded without a widget application, so headless tests see it.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const bool busy = pointer == vbHourglass;
    // Qt stacks override cursors, so push only on entering and pop only on leaving the hourglass:
    // hourglass set twice, then default once, leaves nothing stacked.
    if (busy && !wasBusy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy && wasBusy)
        QApplication::restoreOverrideCursor();
}

int ScreenPointer() {
    return screenPointer;
}

std::string TempDir() {
    return tempOverride.empty() ? withSeparator(QDir::tempPath()) : tempOverride;
}
void SetTempDirOverride(const std::string &folder) {
    tempOverride = folder.empty() ? folder : withSeparator(ToQt(folder));
}

std::string ProgramFolder() {
    if (!programOverride.empty())
        return programOverride;
    // Without an application object the current folder stands in.
    if (QCoreApplication::instance())
        return withSeparator(QCoreApplication::applicationDirPath());
    return withSeparator(QDir::currentPath());
}
void SetProgramFolderOverride(const std::string &folder) {
    programOverride = folder.empty() ? folder : withSeparator(ToQt(folder));
}

std::string WholeFilePath(const std::string &path) {
    if (path.empty())
        return path;
    const QFileInfo file(ToQt(path));
    // canonicalFilePath is empty for a missing file; the fallback only makes it absolute and
    // removes "." and ".." textually, e.g. "a/../b.txt" in "/home/u" gives "/home/u/b.txt".
    const QString canonical = file.canonicalFilePath();
    return FromQt(canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical);
}

char LocaleDecimalSeparator() {
    if (separatorOverride)
        return separatorOverride;
    const QString point = QLocale::system().decimalPoint();
    // Any mark other than a comma is reported as '.'.
    return point == "," ? ',' : '.';
}
void SetLocaleDecimalSeparatorOverride(char separator) {
    separatorOverride = separator;
}

// Pins the override to the current mark so later calls skip the locale; the destructor restores
// the previous override, including 0.
HeldDecimalSeparator::HeldDecimalSeparator() : previous_(separatorOverride) {
    separatorOverride = LocaleDecimalSeparator();
}
HeldDecimalSeparator::~HeldDecimalSeparator() {
    separatorOverride = previous_;
}

std::string GetSetting(const std::string &app, const std::string &section, const std::string &key,
                       const std::string &defaultValue) {
    auto store = openStore(app);
    const QVariant v = store->value(keyOf(section, key));
    // A missing key gives the default; a stored value is read as text.
    return v.isValid() ? FromQt(v.toString()) : defaultValue;
}

void SaveSetting(const std::string &app, const std::string &section, const std::string &key,
                 const std::string &value) {
    auto store = openStore(app);
    store->setValue(keyOf(section, key), ToQt(value));
}

void DeleteSetting(const std::string &app, const std::string &section, const std::string &key) {
    auto store = openStore(app);
    store->remove(keyOf(section, key));
}

void SetSettingsFolderOverride(const std::string &folder) {
    settingsFolder = folder.empty() ? folder : withSeparator(ToQt(folder));
}

DateTime Now() {
    if (fixedClock)
        return *fixedClock;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

double Timer() {
    if (fixedClock)
        return fixedClock->hour * 3600.0 + fixedClock->minute * 60.0 + fixedClock->second;
    // The real clock keeps milliseconds, e.g. 3723.5.
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void SetClockOverride(const DateTime *fixed) {
    // The DateTime is copied, so the caller's object need not outlive the call.
    if (fixed)
        fixedClock = *fixed;
    else
        fixedClock.reset();
}

namespace {

std::map<std::tuple<int64_t, std::string, std::string>, ConfigValue> &configValues() {
    // Created on first use; one value per (root, key, name), and setting the same triple again
    // overwrites it.
    static std::map<std::tuple<int64_t, std::string, std::string>, ConfigValue> values;
    return values;
}

std::function<bool(const std::string &)> programStarter;

} // namespace

std::optional<ConfigValue> QueryConfigValue(int64_t root, const std::string &key, const std::string &name) {
    const auto it = configValues().find({root, key, name});
    if (it == configValues().end())
        return std::nullopt;
    return it->second;
}

void SetConfigValue(int64_t root, const std::string &key, const std::string &name, ConfigValue value) {
    configValues()[{root, key, name}] = std::move(value);
}

void ClearConfigValues() {
    configValues().clear();
}

int UsableCores() {
#ifdef __linux__
    cpu_set_t cores;
    // Counts the cores in this process's affinity mask.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
#endif
    // hardware_concurrency may report 0 when unknown, hence the floor of 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

bool StartProgram(const std::string &path) {
    if (programStarter)
        return programStarter(path);
    // No arguments are passed; the whole string is the program path.
    return QProcess::startDetached(ToQt(path), {});
}

void SetProgramStarter(std::function<bool(const std::string &)> starter) {
    programStarter = std::move(starter);
}

void Beep() {
    // Counted even without a widget application, so tests see beeps they cannot hear.
    ++beeps;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

int BeepCount() {
    return beeps;
}

} // namespace VB
