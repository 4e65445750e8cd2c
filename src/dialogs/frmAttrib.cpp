/*
 * Keeps nine check boxes that choose which attribute groups a copy/paste carries, stored in the
 * global AttributeMask. In the mask a set bit means the group is left out. The boxes therefore
 * start ticked where their bit is clear. Select All and Deselect All change only the boxes. OK
 * rebuilds the mask from them, marks the defaults unsaved when the mask differs, records the
 * change and redraws.
 */
#include "dialogs/frmAttrib.h"

#include "graphics/drawing.h"
#include "model/Gustrom1.h"
#include "model/defaults_block.h"
#include "platform/VBControls.h"
#include "platform/WindowPlacement.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmAttrib::frmAttrib(QWidget *parent) : QDialog(parent) {
    setWindowTitle("Copy/Paste Attributes");
    Frame3D1 = new QGroupBox(this);
    auto *groups = new QVBoxLayout(Frame3D1);
    const char *captions[Groups] = {
        "Shape and Dimensions", "Wall Friction Factor", "Shock Value",     "Resistance",  "Length",
        "Fresh / Return Air",   "Primary Layer",        "Secondary Layer", "Display data"};
    for (int i = 0; i < Groups; ++i) {
        ChkAttrib[static_cast<size_t>(i)] = new VBCheckBox(captions[i], Frame3D1);
        groups->addWidget(ChkAttrib[static_cast<size_t>(i)]);
        // The sense is inverted: box i is ticked when bit i is clear. For example, a mask of 5
        // (bits 0 and 2) unticks Shape and Dimensions and Shock Value.
        ChkAttrib[static_cast<size_t>(i)]->setChecked((AttributeMask & (1 << i)) == 0);
    }
    Command1 = new QPushButton("Select All", this);
    Command3 = new QPushButton("Deselect All", this);
    Command2 = new QPushButton("OK", this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Command1, Command3, Command2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *whole = new QVBoxLayout(this);
    whole->addWidget(Frame3D1);
    whole->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    adjustSize();
    VB::CentreOnMainWindow(*this);
    VB_NAME_CONTROLS(Frame3D1, Command1, Command2, Command3);
    VB::NameControlArray(ChkAttrib, "ChkAttrib");
}

void frmAttrib::Command1_Click() {
    for (VBCheckBox *box : ChkAttrib)
        box->SetValue(true);
}

void frmAttrib::Command3_Click() {
    for (VBCheckBox *box : ChkAttrib)
        box->SetValue(false);
}

void frmAttrib::Command2_Click() {
    // Each unticked box adds its bit. With only boxes 1 and 3 unticked, the mask is 2 + 8 = 10.
    int32_t mask = 0;
    for (int i = 0; i < Groups; ++i)
        if (!ChkAttrib[static_cast<size_t>(i)]->isChecked())
            mask += 1 << i;
    // A changed choice is a changed setting: leaving the program offers to save it, and the network keeps
    // it in its file.
    const std::string before = NetworkDefaultsText();
    // The defaults text was taken before the mask is written, so NoteNetworkDefaultsChange is
    // given the state from before. An unchanged mask leaves DefaultsSaved as it was.
    if (mask != AttributeMask)
        DefaultsSaved = 0;
    AttributeMask = mask;
    NoteNetworkDefaultsChange(before);
    accept();
    Redraw();
}
