#pragma once
// Habits the airway dialogs share: the fan list entries, reading typed numbers, and the data-entry error
// that lets a procedure go on with its next statement.
#include "platform/VBArray.h"
#include "platform/VBError.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class PictureBox;
class QLineEdit;
class QScrollBar;
class QWidget;
class VBComboBox;

// The fan list's entry for fan f: the number right-aligned in three places, ": " and the name.
std::string FanEntryText(int fan);
// The fan number of an entry: its whole leading number ("None" gives 0).
int FanEntryNumber(const std::string &entry);
// Clears the list and fills it with "None" and one entry per named fan slot 1..MaxFans.
void FillFanList(VBComboBox &list);
// The position of the first entry whose fan number is `fan`, or -1.
int FindFanEntry(const VBComboBox &list, int fan);

// Clears a preset list and fills it with one entry per named preset 0..49 ("undefined" counting as no name
// when `skipUndefined`), and with preset `kept` whatever its name, so that a choice in use is never dropped;
// each entry carries its preset's number as its data. `text` gives an entry's text (the name by default).
void FillPresetList(VBComboBox &list, const VBArray<std::string> &names, bool skipUndefined, int kept = -1,
                    const std::function<QString(int)> &text = {});

// The colour of a fan's efficiency curve on the fan charts (magenta, red 128, green 0, blue 128): apart
// from the black, green and blue of pressure curves and system lines.
constexpr int32_t FanEfficiencyColour = 0x800080;
// The fan charts' axis labels in the picture's current font, outside the plot square 0 .. 1000 of its
// scale, so that none lies on a curve, an axis or another: "P" and the pressure above the pressure axis,
// "Eff 100%" above the efficiency axis in its colour, "0,0" and the flow with "Q" below the flow axis.
// The picture's margins above and below the square must hold a line of text and `gap` pixels.
void PrintFanChartLabels(PictureBox &pic, const std::string &pressure, const std::string &flow, double gap);

// The fan-count spinner of the airway edit dialog and of the fan dialog: it shows 0 to 10 fans, its upper
// arrow raising the count, and writes the count it shows into the count box beside it.
QScrollBar *NewFanSpinner(QWidget *parent, QLineEdit *count);
// Puts the spinner on a count. A count it cannot show, which the count's own rule allows (the files and the
// solver take more than 10), stops the spinner at its end and leaves the count box as it is.
void SetFanSpinner(QScrollBar &spinner, int fans);

// Text of a box as the model holds it (Windows-1252, blanks kept).
std::string BoxText(const QLineEdit &box);

// Runs one statement; a VBError in it shows "An error has occurred - probably in data entry" and is
// otherwise ignored, so the caller goes on with its next statement. True when the statement succeeded.
template <typename Statement> bool DataEntryStatement(Statement &&statement);
void ShowDataEntryError();
// The same for an error of a statement: a value its rule refuses is named with its range.
void ShowDataEntryError(const VBError &error);

// Prints an image of the dialog on the current printer (the print buttons of the dialogs); printer
// errors end it silently.
void PrintDialogImage(QWidget &dialog);

// True when another window of this program is now the active one: neither another application, nor the
// window itself or a box or window it opened.
bool AnotherProgramWindowActive(const QWidget &window);

template <typename Statement> bool DataEntryStatement(Statement &&statement) {
    try {
        statement();
        return true;
    } catch (const VBError &e) {
        ShowDataEntryError(e);
        return false;
    }
}
