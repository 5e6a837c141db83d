#pragma once
// Base of the SDK's record builders: set the builder's fields, then builder() makes the record.

namespace OshSDK {

template <class T>
class Builder {
 public:
  virtual ~Builder() = default;
  // A new record from the builder's fields (with the builder's defaults applied).
  virtual T builder() = 0;
};

}  // namespace OshSDK
