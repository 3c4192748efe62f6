// Puts a single UPS's status and the information page on the form, from the
// GUI's own copy of the device record (never the record the poll thread
// writes). The window's refresh calls these once a second.
#pragma once

#include <QString>

#include <cstdint>

class QColor;
struct StandardColours;
class QWidget;
class Ui_MainWindow;
struct SMDevice;

// A library icon shows the colour's element state; other widgets are left.
void SetStyleStateFromColour(const QColor &colour, QWidget *widget);
// Text colour of a label or widget (palette role WindowText, group Active).
void SetWidgetTextColour(const QColor &colour, QWidget *widget);

// The status line of a single UPS.
void ShowStandardStatusLine(Ui_MainWindow &ui, uint16_t statusWord, int topology);
// The element states of the nine icon buttons of the two drawings.
void ShowIconStates(Ui_MainWindow &ui, const StandardColours &colours);
// The segment colours of the flow diagram of the drawing (by topology).
void ShowStandardFlux(Ui_MainWindow &ui, uint16_t statusWord, int topology);
// All three at once.
void ShowStandardState(Ui_MainWindow &ui, const SMDevice &device, int topology);

// Both tabs of the information page. remoteHost is the address of the
// remote daemon in use.
void ShowInfoPage(Ui_MainWindow &ui, const SMDevice &device, const QString &remoteHost);

// Shows and hides the rows of the single-UPS drawings and the detail page by
// the device's configuration and the values it offers, and turns the device
// stack to the drawing of the topology. Runs once per selection.
void LayoutStandardPages(Ui_MainWindow &ui, const SMDevice &device, int topology);
// What that layout depends on, as one number: when it changes (a value that
// was unknown at the layout arrived), the pages are laid out again.
uint64_t StandardLayoutKey(const SMDevice &device);

// The tabs of the device pages by their page flag (0-3 detail, 4 information
// property, 5 information nominal, 6-9 modular system, 10 sensors, 11 more
// sensors, 12 parallel group). Selecting checks the tab, unchecks the others
// of its row, sets its flag and clears theirs, and turns the row's stack to
// its page; an index outside 0-12 does nothing.
void SelectTab(Ui_MainWindow &ui, unsigned char (&pageFlags)[22], int flag);
// Unchecks every tab whose flag is set and clears flags 0-12.
void UncheckAllTabs(Ui_MainWindow &ui, unsigned char (&pageFlags)[22]);
