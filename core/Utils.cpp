/*
 * Decides which log lines pass the current log type, and switches near-scene panels between shown
 * and hidden. Both switches look up the panel's near scene first, so a missing panel or component
 * throws before its canvas or sorting group is touched. They set the same three properties to
 * opposite values, so either one undoes the other.
 */
#include "core/Utils.h"

#include "core/Extension.h"
#include "core/INearScene.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"

// Levels are matched exactly and not as a threshold: with LogType::Log an info line passes but an
// error does not. A value outside the listed cases lets nothing through.
bool Utils::IsOpen(engine::LogLevel level) {
  switch (GetLogType()) {
    case LogType::None:
      return false;
    case LogType::All:
      return true;
    case LogType::Log:
      return level == engine::LogLevel::Info;
    case LogType::Warning:
      return level == engine::LogLevel::Warning;
    case LogType::Error:
      return level == engine::LogLevel::Error;
    case LogType::LogAndError:
      return level == engine::LogLevel::Info || level == engine::LogLevel::Error;
    case LogType::LogAndWarning:
      return level == engine::LogLevel::Info || level == engine::LogLevel::Warning;
    case LogType::WarningAndError:
      return level == engine::LogLevel::Warning || level == engine::LogLevel::Error;
  }
  return false;
}

void Utils::writeLine(engine::LogLevel level, const std::string& text, const engine::GameObject* context) {
  // The object's path is read only when a context was given.
  if (context) {
    engine::log::write(level, text, context->path());
  } else {
    engine::log::write(level, text);
  }
}

namespace {
INearScene& nearSceneOf(engine::GameObject* panel) {
  if (!panel) throw MissingComponentError("ShowNearScene/HideNearScene: no panel");
  auto* scene = panel->getComponent<INearScene>();
  if (!scene) throw MissingComponentError("There is no 'NearScene' attached to the \"" + panel->path() + "\" object");
  return *scene;
}
}  // namespace

void Utils::ShowNearScene(engine::GameObject* panel) {
  nearSceneOf(panel).OnShow();
  auto* group = Extension::GetOrAddComponent<engine::CanvasGroup>(panel);
  group->blocksRaycasts = true;
  group->alpha = 1;
  Extension::GetOrAddComponent<engine::SortingGroup>(panel)->sortingOrder = 1;
}

void Utils::HideNearScene(engine::GameObject* panel) {
  nearSceneOf(panel).OnHide();
  auto* group = Extension::GetOrAddComponent<engine::CanvasGroup>(panel);
  group->blocksRaycasts = false;
  group->alpha = 0;
  // Far below the 1 set by ShowNearScene(), so a hidden panel also sorts beneath a shown one.
  Extension::GetOrAddComponent<engine::SortingGroup>(panel)->sortingOrder = -50;
}
