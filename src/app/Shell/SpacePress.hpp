#pragma once

class QQuickItem;

namespace vorlo {

// Presses the button as a press of Space on the keyboard does: pressed,
// released, the next checked state of a check box or switch, clicked, a menu
// item's triggered. Return on a focused button and a screen reader's press
// both take this one way, so each does exactly what the key does.
void pressAsSpaceDoes(QQuickItem* button);

}  // namespace vorlo
