/*
 * Builds and reads the airway dialogs' fan list entries, fills preset lists, labels the fan
 * charts, drives the fan-count spinner and reports data-entry errors. FanEntryText writes each fan
 * entry and FanEntryNumber reads it back, so FindFanEntry finds a fan by parsing each entry's
 * leading number, not by its position. The spinner's value runs opposite to the count it shows
 * (value = 10 − count), and both spinner functions rely on this.
 */
#include "dialogs/dialog_support.h"

#include "model/Gustrom1.h"
#include "model/text_files.h"
#include "model/units.h"
#include "model/value_rules.h"
#include "platform/Dialogs.h"
#include "platform/PictureBox.h"
#include "platform/Printer.h"
#include "platform/Text1252.h"
#include "platform/VBControls.h"
#include "platform/VBMath.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

std::string FanEntryText(int fan) {
    std::string number = std::to_string(fan);
    // Pads to three places, so fan 7 gives "  7: " before its name; a number of three or more
    // digits is left as it is.
    if (number.size() < 3)
        number.insert(0, 3 - number.size(), ' ');
    return number + ": " + FanName(fan);
}

int FanEntryNumber(const std::string &entry) {
    // Val reads the leading number, so "  7: Main" gives 7 and "None" gives 0; Fix drops any
    // fraction before the clamp into int range.
    return VB::ClampToInt<int>(VB::Fix(VB::Val(entry)));
}

void FillFanList(VBComboBox &list) {
    list.clear();
    list.addItem("None");
    // Stops at MaxFans or at the end of FanName, whichever comes first; unnamed slots are skipped,
    // so list positions need not match fan numbers.
    for (int f = 1; f <= MaxFans && FanName.InBounds(f); ++f)
        if (!FanName(f).empty())
            list.addItem(ToQt(FanEntryText(f)));
}

void FillPresetList(VBComboBox &list, const VBArray<std::string> &names, bool skipUndefined, int kept,
                    const std::function<QString(int)> &text) {
    list.clear();
    for (int p = 0; p < TypedPreset && names.InBounds(p); ++p) {
        const std::string &name = names(p);
        const bool named =
            !name.empty() && !(skipUndefined && QString::fromStdString(name).toUpper() == "UNDEFINED");
        // The kept preset is listed even when it has no name, so a choice in use stays selectable.
        if (named || p == kept)
            list.addItem(text ? text(p) : ToQt(name), p);
    }
}

void PrintFanChartLabels(PictureBox &pic, const std::string &pressure, const std::string &flow, double gap) {
    // Turns the pixel gap into scale units: a ScaleHeight of −1200 over 600 pixels with a gap of 6
    // gives 12 units.
    const double down = gap * std::abs(pic.ScaleHeight) / pic.PixelHeight();
    const double above = -down - pic.TextHeight("P"), below = 1000 + down;
    const auto text = [&pic](double x, double y, const std::string &s, int32_t colour) {
        pic.ForeColor = colour;
        pic.CurrentX = x;
        pic.CurrentY = y;
        pic.Print(s);
    };
    text(0, above, "P", 0);
    text(pic.TextWidth("P  "), above, pressure, 0);
    // "Eff" starts where "Eff 100%" would start when right-aligned at 1000, and "100%" ends at
    // 1000, so the two parts read as one label.
    text(1000 - pic.TextWidth("Eff 100%"), above, "Eff", FanEfficiencyColour);
    text(1000 - pic.TextWidth("100%"), above, "100%", FanEfficiencyColour);
    text(0, below, "0,0", 0);
    text(1000 - pic.TextWidth(flow + "  Q"), below, flow, 0);
    text(1000 - pic.TextWidth("Q"), below, "Q", 0);
    pic.ForeColor = 0;
}

int FindFanEntry(const VBComboBox &list, int fan) {
    for (int i = 0; i < list.count(); ++i)
        if (FanEntryNumber(FromQt(list.itemText(i))) == fan)
            return i;
    return -1;
}

QScrollBar *NewFanSpinner(QWidget *parent, QLineEdit *count) {
    auto *spinner = new QScrollBar(Qt::Vertical, parent);
    spinner->setRange(0, 10);
    spinner->setFixedHeight(36);
    QObject::connect(spinner, &QScrollBar::valueChanged, count,
                     [spinner, count] { count->setText(QString::number(10 - spinner->value())); });
    return spinner;
}

void SetFanSpinner(QScrollBar &spinner, int fans) {
    const int value = 10 - fans;
    if (value >= spinner.minimum() && value <= spinner.maximum()) {
        spinner.setValue(value);
        return;
    }
    // With the signal blocked, the clamped position does not rewrite the box: 12 fans gives value
    // −2, the spinner stops at 0, and the box keeps 12.
    const QSignalBlocker quiet(&spinner);
    spinner.setValue(std::clamp(value, spinner.minimum(), spinner.maximum()));
}

std::string BoxText(const QLineEdit &box) {
    return FromQt(box.text());
}

void ShowDataEntryError() {
    VB::MsgBox("An error has occurred - probably in data entry");
}

void ShowDataEntryError(const VBError &error) {
    // Only a ValueRefused error adds its own text on a second line; every other VBError gets the
    // plain message.
    if (dynamic_cast<const ValueRefused *>(&error) == nullptr)
        ShowDataEntryError();
    else
        VB::MsgBox(std::string("An error has occurred - probably in data entry\r\n") + error.what());
}

bool AnotherProgramWindowActive(const QWidget &window) {
    const QWidget *now = QApplication::activeWindow();
    if (now == nullptr)
        return false;
    // Walks up from the active window; meeting the dialog means the active window is the dialog or
    // one of its children.
    for (const QWidget *w = now; w != nullptr; w = w->parentWidget())
        if (w == &window)
            return false;
    return true;
}

void PrintDialogImage(QWidget &dialog) {
    VB::PrintWindowImage(dialog, CurrentLine);
}
