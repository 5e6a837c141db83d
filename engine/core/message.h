#pragma once
// Main-thread message queue. Other threads (and the platform bridge) post text messages addressed
// to an object by name and a method name; they are delivered at the start of the next tick (tick
// phase 1), in posting order, to every handler registered for that method by a component on that
// object (Component::addMessageHandler). A message for a missing object or method is logged as a
// warning and dropped; a throwing handler is logged and the next message is delivered.
// Messages posted while delivering wait for the next tick.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Component;
class GameObject;
class World;

class MessageQueue {
 public:
  explicit MessageQueue(World& world) : world_(world) {}
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // Thread-safe. `objectName` is an object name (the first active object of that name, depth
  // first) or a full path "Root/a/b".
  void post(std::string objectName, std::string method, std::string text);
  // Thread-safe. Runs `action` on the main thread at the start of the next tick, in order with
  // the posted messages.
  void runOnMainThread(std::function<void()> action);

  void addHandler(Component& component, std::string method, std::function<void(const std::string&)> handler);
  size_t pendingCount() const;

  // Tick phase 1.
  void deliver();

 private:
  struct Message {
    std::string object, method, text;
    std::function<void()> action;
  };
  struct Handler {
    Component* component;
    std::shared_ptr<LifeToken> life;
    std::string method;
    std::function<void(const std::string&)> call;
  };
  void deliverOne(const Message& m);

  World& world_;
  mutable std::mutex mutex_;
  std::vector<Message> queue_, delivering_;
  std::vector<Handler> handlers_;
  size_t pruneAt_ = 64;
};

}  // namespace engine
