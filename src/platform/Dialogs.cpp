/*
 * Sends every message box, input box, file dialog and print set-up through one current responder,
 * counting each request on the way. QtResponder shows the real Qt dialogs, but answers like a
 * cancel when the application object is not a widget application. UnattendedAnswers gives the safe
 * answer without showing anything. SetDialogResponder swaps the current responder, and the public
 * calls build a request and hand it to responder(). FileDialog first fills in the start folder
 * from an installed callback.
 */
#include "platform/Dialogs.h"

#include "platform/Printer.h"
#include "platform/Text1252.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

namespace VB {
namespace {

class QtResponder : public DialogResponder {
public:
    int Message(const MessageRequest &r) override {
        // Without a widget application, no box can be shown, so the caller gets the answer that
        // changes nothing.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return SafeAnswer(r);
        QMessageBox box(iconOf(r.icon()), ToQt(r.title), ToQt(r.prompt), QMessageBox::NoButton,
                        QApplication::activeWindow());
        // The buttons in their order; Enter answers with the default one.
        std::vector<QMessageBox::StandardButton> order;
        switch (r.buttonSet()) {
        case vbOKCancel:
            order = {QMessageBox::Ok, QMessageBox::Cancel};
            break;
        case vbYesNoCancel:
            order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
            break;
        case vbYesNo:
            order = {QMessageBox::Yes, QMessageBox::No};
            break;
        case vbAbortRetryIgnore:
            order = {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
            break;
        case vbRetryCancel:
            order = {QMessageBox::Retry, QMessageBox::Cancel};
            break;
        default:
            order = {QMessageBox::Ok};
            break;
        }
        QMessageBox::StandardButtons buttons;
        for (const QMessageBox::StandardButton b : order)
            buttons |= b;
        box.setStandardButtons(buttons);
        // defaultButton() is 1 or 2, clamped to the number of buttons. vbYesNo|vbDefaultButton2
        // gives min(2,2)-1 = 1, which is No. vbOKOnly|vbDefaultButton2 gives min(2,1)-1 = 0, which
        // is Ok, so the index never runs past the list.
        box.setDefaultButton(
            order[std::min<size_t>(static_cast<size_t>(r.defaultButton()), order.size()) - 1]);
        // Ok, and any result not listed below, comes back as vbOK.
        switch (box.exec()) {
        case QMessageBox::Yes:
            return vbYes;
        case QMessageBox::No:
            return vbNo;
        case QMessageBox::Cancel:
            return vbCancel;
        case QMessageBox::Abort:
            return vbAbort;
        case QMessageBox::Retry:
            return vbRetry;
        case QMessageBox::Ignore:
            return vbIgnore;
        default:
            return vbOK;
        }
    }

    // Without a widget application, the result is nullopt, the same as a cancel.
    std::optional<std::string> Input(const InputRequest &r) override {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return std::nullopt;
        bool ok = false;
        const QString text =
            QInputDialog::getText(QApplication::activeWindow(), ToQt(r.title), ToQt(r.prompt),
                                  QLineEdit::Normal, ToQt(r.defaultText), &ok);
        if (!ok)
            return std::nullopt;
        return FromQt(text);
    }

    std::optional<std::string> File(const FileRequest &r) override {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return std::nullopt;
        QFileDialog dialog(QApplication::activeWindow(), ToQt(r.title), ToQt(r.initialDir));
        // Save, or an open that need not find an existing file, accepts any name. Only an open
        // with mustExist is limited to existing files.
        dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(r.save || !r.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // Qt asks before overwriting by default, so the question is switched off unless a save
        // asks for it.
        if (!r.save || !r.confirmOverwrite)
            dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        QStringList filters;
        for (const std::string &f : FileDialogFilters(r.filter))
            filters << ToQt(f);
        dialog.setNameFilters(filters);
        // filterIndex counts from 1. A value out of range leaves Qt's own choice of filter.
        if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[r.filterIndex - 1]);
        if (!r.defaultExt.empty())
            dialog.setDefaultSuffix(ToQt(r.defaultExt));
        if (!r.fileName.empty())
            dialog.selectFile(ToQt(r.fileName));
        // An accepted dialog with no selected file is treated as a cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return FromQt(dialog.selectedFiles().front());
    }

    std::optional<PrinterChoice> PrintSetup(const PrintSetupRequest &r) override {
        // With no printers there is nothing to choose, so the result is the same as a cancel.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || r.printers.empty())
            return std::nullopt;
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle("Print Setup");
        auto *layout = new QFormLayout(&dialog);
        auto *printers = new QComboBox(&dialog);
        auto *papers = new QComboBox(&dialog);
        layout->addRow("Printer", printers);
        layout->addRow("Paper", papers);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addRow(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        for (const PrinterOffer &p : r.printers)
            printers->addItem(ToQt(p.deviceName));
        // Rebuilds the paper list for one printer and selects the paper with `code` when that
        // printer offers it. Otherwise the first added paper stays current. A negative index, from
        // an empty or reset combo, reads the first printer.
        const auto fillPapers = [&](int index, int code) {
            papers->clear();
            const PrinterOffer &p = r.printers[static_cast<size_t>(std::max(0, index))];
            for (size_t k = 0; k < p.paperCodes.size(); ++k) {
                papers->addItem(ToQt(p.paperNames[k]), p.paperCodes[k]);
                if (p.paperCodes[k] == code)
                    papers->setCurrentIndex(static_cast<int>(k));
            }
        };
        // Choosing another printer refills its papers and keeps the current paper code where the
        // new printer has it.
        QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog,
                         [&](int index) { fillPapers(index, r.current.paperCode); });
        // findText gives -1 when the current device is not installed, so the first printer is
        // chosen. When the index does not change, no signal fires, which is why the papers are
        // filled explicitly on the next line.
        printers->setCurrentIndex(std::max(0, printers->findText(ToQt(r.current.deviceName))));
        fillPapers(printers->currentIndex(), r.current.paperCode);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // With no papers listed, the item data is invalid and the paper code comes out 0.
        return PrinterChoice{FromQt(printers->currentText()), papers->currentData().toInt()};
    }

private:
    // Maps the icon bits (buttons & 0x70) to Qt's icons. Any other value shows no icon.
    static QMessageBox::Icon iconOf(int icon) {
        switch (icon) {
        case vbCritical:
            return QMessageBox::Critical;
        case vbQuestion:
            return QMessageBox::Question;
        case vbExclamation:
            return QMessageBox::Warning;
        case vbInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
        }
    }
};

// PrintSetup is not overridden here, so the base class cancels print set-up too.
class UnattendedAnswers : public DialogResponder {
public:
    int Message(const MessageRequest &r) override { return SafeAnswer(r); }
    std::optional<std::string> Input(const InputRequest &) override { return std::nullopt; }
    std::optional<std::string> File(const FileRequest &) override { return std::nullopt; }
};

// File-wide state: the Qt responder is current until SetDialogResponder installs another.
// modalsShown grows with each responder() call and each NoteModalDialogShown.
QtResponder qtResponder;
UnattendedAnswers unattended;
DialogResponder *current = &qtResponder;
int modalsShown = 0;

// The responder for one box or dialog about to be shown.
DialogResponder &responder() {
    // Counted before the responder answers, so a box answered without being shown, whether
    // unattended or with no widget application, still counts.
    ++modalsShown;
    return *current;
}

} // namespace

int ModalDialogsShown() {
    return modalsShown;
}

void NoteModalDialogShown() {
    ++modalsShown;
}

// Picks the non-committing button of each set. For example, vbYesNoCancel|vbQuestion has button
// set 3 and gives vbCancel, while vbYesNo gives vbNo.
int SafeAnswer(const MessageRequest &r) {
    switch (r.buttonSet()) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel:
        return vbCancel;
    case vbYesNo:
        return vbNo;
    case vbAbortRetryIgnore:
        return vbAbort;
    default:
        return vbOK;
    }
}

DialogResponder &UnattendedResponder() {
    return unattended;
}

int MsgBox(const std::string &prompt, int buttons, const std::string &title) {
    // An empty title is replaced by DefaultTitle.
    return responder().Message({prompt, buttons, title.empty() ? std::string(DefaultTitle) : title});
}

std::string InputBox(const std::string &prompt, const std::string &title, const std::string &defaultText) {
    auto answer = responder().Input({prompt, title.empty() ? std::string(DefaultTitle) : title, defaultText});
    // Cancel becomes an empty string and cannot be told apart from an empty answer.
    // InputBoxOrCancel keeps the difference.
    return answer ? *answer : std::string();
}

// The answer for responders that do not offer print set-up: always a cancel.
std::optional<PrinterChoice> DialogResponder::PrintSetup(const PrintSetupRequest &) {
    return std::nullopt;
}

std::optional<std::string> InputBoxOrCancel(const std::string &prompt, const std::string &title,
                                            const std::string &defaultText) {
    return responder().Input({prompt, title.empty() ? std::string(DefaultTitle) : title, defaultText});
}

std::optional<PrinterChoice> PrintSetupDialog() {
    PrintSetupRequest request;
    // The current printer and paper, so the dialog can open on them.
    request.current = {Printer().DeviceName(), Printer().PaperSize()};
    for (const std::string &device : PrinterNames()) {
        PrinterOffer offer{device, {}, {}};
        for (const Paper &paper : PrinterPapers(device)) {
            offer.paperCodes.push_back(paper.code);
            offer.paperNames.push_back(paper.name);
        }
        request.printers.push_back(std::move(offer));
    }
    return responder().PrintSetup(request);
}

// Reads the filter as description/pattern pairs. For "Data Files (*.sim)|*.sim|All files|*.*", the
// first description already ends in "(*.sim)" and is kept as it is, while the second becomes "All
// files (*.*)". A trailing part without its pattern is dropped, and an empty filter gives no
// entries.
std::vector<std::string> FileDialogFilters(const std::string &filter) {
    const QStringList parts = ToQt(filter).split('|');
    std::vector<std::string> out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = "(" + parts[i + 1] + ")";
        // A description that already shows its patterns keeps them once.
        out.push_back(FromQt(parts[i].trimmed().endsWith(patterns) ? parts[i] : parts[i] + " " + patterns));
    }
    return out;
}

namespace {

// A function-local static that holds the start-folder callback. It is empty until
// SetFileDialogFolder installs one.
std::function<std::string()> &startFolder() {
    static std::function<std::string()> folder;
    return folder;
}

} // namespace

std::optional<std::string> FileDialog(const FileRequest &request) {
    // A folder named in the request wins. With no callback installed, the request goes on
    // unchanged.
    if (!request.initialDir.empty() || !startFolder())
        return responder().File(request);
    FileRequest started = request;
    started.initialDir = startFolder()();
    return responder().File(started);
}

void SetFileDialogFolder(std::function<std::string()> folder) {
    startFolder() = std::move(folder);
}

// nullptr brings back the Qt responder. The Qt responder is also reported as nullptr, so passing
// the returned value back always restores the responder that was current before.
DialogResponder *SetDialogResponder(DialogResponder *responder) {
    DialogResponder *previous = current;
    current = responder ? responder : &qtResponder;
    return previous == &qtResponder ? nullptr : previous;
}

} // namespace VB
