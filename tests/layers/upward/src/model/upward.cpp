/*
 * Defines ask, returning the answer to a "Continue ?" box of style 4.
 */
#include "model/upward.h"
#include "platform/Dialogs.h"
#include "shell/MainForm.h"
int ask() { return VB::MsgBox("Continue ?", 4); }
