/*
 * Carries messages and actions from any thread to the main thread through a locked queue and runs
 * them in order. deliver swaps the queue out under the lock and works on its own batch, so a
 * handler can post without deadlocking or extending that batch. The handler list has no lock, so
 * addHandler and deliver must stay on one thread.
 */
#include "engine/core/message.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

void MessageQueue::post(std::string objectName, std::string method, std::string text) {
  std::lock_guard lock(mutex_);
  queue_.push_back(Message{std::move(objectName), std::move(method), std::move(text), {}});
}

void MessageQueue::runOnMainThread(std::function<void()> action) {
  // An empty action would look like a text message to deliverOne.
  if (!action) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(Message{{}, {}, {}, std::move(action)});
}

size_t MessageQueue::pendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void MessageQueue::addHandler(Component& component, std::string method, std::function<void(const std::string&)> handler) {
  if (!handler) return;
  if (handlers_.size() >= pruneAt_) {
    // Handlers of destroyed components would otherwise pile up while no message arrives.
    std::erase_if(handlers_, [](const Handler& h) { return !h.life->alive; });
    // The threshold follows the survivors: with 100 live handlers the next sweep waits until there
    // are 200, which keeps registration cheap on average.
    pruneAt_ = std::max<size_t>(64, handlers_.size() * 2);
  }
  handlers_.push_back(Handler{&component, component.life_, std::move(method), std::move(handler)});
}

void MessageQueue::deliver() {
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return;
    delivering_.swap(queue_);
  }
  // Handlers of destroyed components go first, so a handler never runs on a dead component.
  std::erase_if(handlers_, [](const Handler& h) { return !h.life->alive; });
  for (const Message& m : delivering_) deliverOne(m);
  delivering_.clear();
}

void MessageQueue::deliverOne(const Message& m) {
  if (m.action) {
    guardedCall("main-thread action", nullptr, m.action);
    return;
  }
  GameObject* target = m.object.find('/') != std::string::npos ? world_.find(m.object) : world_.findByName(m.object);
  if (!target || !target->activeInHierarchy()) {
    log::warning("message '" + m.method + "' for a missing or inactive object '" + m.object + "' dropped");
    return;
  }
  bool delivered = false;
  // Index loop: a handler may register more handlers.
  for (size_t i = 0; i < handlers_.size(); ++i) {
    // Liveness is tested before `component` is dereferenced, because the pointer may dangle once
    // the token is dead.
    if (!handlers_[i].life->alive || handlers_[i].component->gameObject() != target) continue;
    if (handlers_[i].method != m.method) continue;
    // Set before the call, so a handler that throws still counts as found.
    delivered = true;
    auto call = handlers_[i].call;  // the list may grow while the handler runs
    guardedCall("message " + m.method, target, [&] { call(m.text); });
  }
  if (!delivered) log::warning("no handler for message '" + m.method + "'", target->path());
}

}  // namespace engine
