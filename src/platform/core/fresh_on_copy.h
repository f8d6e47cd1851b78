// A behaviour member that copies do not carry. Instantiation copies behaviours field by
// field; a tie to a simulation (a physics record, its motion) must start afresh in the copy,
// or two objects would share one simulated body.
#pragma once

namespace tramvolta::platform {

// A member that every copy starts afresh, with its default value.
template <class T>
class FreshOnCopy {
 public:
  FreshOnCopy() = default;
  FreshOnCopy(const FreshOnCopy&) {}
  FreshOnCopy& operator=(const FreshOnCopy&) {
    value = T{};
    return *this;
  }

  T value{};
};

}  // namespace tramvolta::platform
