/*
 * Defines ask, returning the answer to a "Continue ?" box of style 4.
 */
#include "solver/run.h"
#include "model/upward.h"
#include "graphics/drawing.h"
#include "simulation/frmError.h"
#include <QWidget>
#include <vector>
int ask() { return VB::MsgBox("Continue ?", 4); }
