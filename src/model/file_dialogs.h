#pragma once
// The open and save-as dialogs of network files and the file name they set.
#include "model/network_load.h"

#include <string>

// The folder the file dialogs start in (open, merge, import, export, a printout to a file): that of the open
// network, else the last folder a file was chosen from.
std::string FileDialogFolder();
// Remembers the folder of a file chosen in one of those dialogs.
void RememberFileDialogFolder(const std::string &chosen);
// Loads a network file as the open command does: a file that another running program has open is opened
// only after a question; a file not opened leaves the network and its name as they were, a load the user
// stopped leaves no name, a merge keeps the network's own name; any other load gives the network the
// file's name.
LoadOutcome LoadNetworkFile(const std::string &path);
// The open dialog and the load (also used by the merge command, under its own title). Returns true when a
// file was loaded.
bool OpenNetworkDialog(const std::string &title = "");
// File > Save As. Returns true when the file was written.
bool SaveNetworkAs();
// File > Save and the toolbar's save: an unnamed network or a master file (".SMM" in any case) goes
// through Save As, any other is written to its own file. True when the network was written.
bool SaveCommand();
// Before the network in hand gives way to another (New, Open, a recent file, a replacing import, the last
// window closed, Exit): a network with unsaved changes is offered for saving with one question, "Network
// Data is not saved - Save it?", whose Yes saves as File > Save does. True when the network may go: it
// was saved, or No; false on Cancel or a save that did not happen, and the network then stays.
bool SaveChangesFirst();
// NetworkFileTitle and MasterFile from NetworkFileName.
void SetFileName();
// Whether a file of that name is a master file (its title ends in "SMM", in any case).
bool IsMasterFileName(const std::string &path);
