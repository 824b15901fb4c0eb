#pragma once
// Automatic hot keys of pop-up menus: each time a menu opens, every item without a key of
// its own gets one that no other item of that menu uses, so the menu can be worked from
// the keyboard. A caption's own letter or digit is preferred ("S&earch"); a caption with
// none (most Japanese ones) gets the key behind it ("印刷(&1)").

class QMenu;
class QWidget;

namespace pelok {

// Gives AMenu's visible items their keys now. An item whose action also serves a button
// keeps its caption untouched, and keys the code wrote itself ("&Save") are kept.
void InsertHotKeys(QMenu* AMenu);

// Gives AMenu's items back the captions the code wrote.
void RemoveHotKeys(QMenu* AMenu);

// Every pop-up menu inside AForm gets its keys each time it opens and loses them as it
// closes, before the chosen item fires.
void AutoHotKeys(QWidget* AForm);

}  // namespace pelok
