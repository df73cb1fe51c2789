// Style sheets of our own on native toolkit widgets. The colour theme uses them where the toolkit draws a control
// itself and a background colour alone does not reach every part of it (toolbars, notebook headers, entries).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Platform {

// Gives the native widget (a window's handle) and every widget inside it the style sheet, replacing the sheet this
// function gave them before; an empty sheet takes ours away. Our sheet wins over the desktop theme's. Returns false
// for no widget or a sheet that does not parse (the widget then keeps its previous sheet).
bool SetWidgetStyleSheet(void* widget, const std::string& css);

// Narrows the padding of every notebook's tabs in the program (once; later calls do nothing). The toolkit's own
// padding left the tabs of a property page wider than the page, so that some hid behind scroll arrows.
void UseCompactNotebookTabs();

// The sheet given last by SetWidgetStyleSheet, empty when none.
std::string GetWidgetStyleSheet(void* widget);

// How many different sheets the widgets carry now: widgets given the same sheet share it, and a sheet no widget
// carries any longer is let go.
size_t SharedStyleSheetCount();

// Runs build (which makes, fills and enables widgets inside the widget) with the toolkit's style fades held back,
// and gives every widget inside the widget its final look before they come back. Widgets made in a window already
// on screen are styled at once as made (unchecked, enabled): their values and states, given right after, would
// otherwise fade in from there when first shown, where the same widgets made before the window was shown show them
// at once. Fades the desktop turned off stay off.
void BuildWithoutStyleFades(void* widget, const std::function<void()>& build);

// Counts the changes of the desktop's settings that change how the toolkit draws its widgets (its font, theme and
// resolution) while the program runs; what the toolkit answered about a widget's looks before a change may no
// longer hold. Counting starts with the first call.
unsigned DesktopLookGeneration();

} // namespace Platform
