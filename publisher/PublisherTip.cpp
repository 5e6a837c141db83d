/*
 * Forwards a toast to the showTip hook, testing it on each call so that a hook installed later
 * takes effect.
 */
#include "publisher/PublisherTip.h"

#include "core/LayerHooks.h"
#include "engine/platform/log.h"

void ShowPublisherTip(const std::string& text) {
  if (LayerHooks::showTip) {
    LayerHooks::showTip(text);
  } else {
    engine::log::error("toast without an interface shell: " + text);
  }
}
