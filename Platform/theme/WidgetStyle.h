// Style sheets of our own on native toolkit widgets. The colour theme uses them where the toolkit draws a control
// itself and a background colour alone does not reach every part of it (toolbars, notebook headers, entries).
#pragma once

#include <cstddef>
#include <string>

namespace Platform {

// Gives the native widget (a window's handle) and every widget inside it the style sheet, replacing the sheet this
// function gave them before; an empty sheet takes ours away. Our sheet wins over the desktop theme's. Returns false
// for no widget or a sheet that does not parse (the widget then keeps its previous sheet).
bool SetWidgetStyleSheet(void* widget, const std::string& css);

// The sheet given last by SetWidgetStyleSheet, empty when none.
std::string GetWidgetStyleSheet(void* widget);

// How many different sheets the widgets carry now: widgets given the same sheet share it, and a sheet no widget
// carries any longer is let go.
size_t SharedStyleSheetCount();

} // namespace Platform
