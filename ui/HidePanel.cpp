/*
 * Deactivates the object without destroying it, so it can be shown again.
 */
#include "ui/HidePanel.h"

#include "engine/core/object.h"

void HidePanel::DeActive() { gameObject()->setActive(false); }
