#pragma once
// A handler for a widget event that calls an operation of a component only while that component
// lives: widgets may outlive the component that bound them (a component removed on its own).
//
//   button->onClick.addListener(WeakCall(this, &BookScene::OnBtnNextClicked));
#include "engine/core/handle.h"

template <class T>
auto WeakCall(T* owner, void (T::*operation)()) {
  engine::Handle<T> self = owner->template handleAs<T>();
  return [self, operation] {
    if (T* target = self.get()) (target->*operation)();
  };
}

// The same for handlers that receive the event's data.
template <class T, class Data>
auto WeakCall(T* owner, void (T::*operation)(Data&)) {
  engine::Handle<T> self = owner->template handleAs<T>();
  return [self, operation](Data& data) {
    if (T* target = self.get()) (target->*operation)(data);
  };
}
