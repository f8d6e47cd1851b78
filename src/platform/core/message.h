// Routines that behaviours expose by name, so that data (buttons, animation events, scene
// bindings), delayed calls and messages can reach them. A routine takes no argument or
// one string, int, float or bool.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tramvolta::platform {

class Behaviour;

using MessageArg = std::variant<std::monostate, std::string, int, float, bool>;

class RoutineTable {
 public:
  using Caller = std::function<bool(Behaviour&, const MessageArg&)>;

  // Calls the routine; false when this type has no routine of that name or the argument
  // does not suit it. A routine without a parameter ignores any argument.
  bool Call(Behaviour& target, std::string_view name, const MessageArg& arg) const;
  bool Has(std::string_view name) const { return calls_.find(name) != calls_.end(); }

 protected:
  template <class T>
  friend class RoutinesOf;
  std::map<std::string, Caller, std::less<>> calls_;
};

// The table of one behaviour type T, filled by T::DeclareRoutines(RoutinesOf<T>&).
template <class T>
class RoutinesOf : public RoutineTable {
 public:
  // Takes over every routine of a base type's table (its callers work on T too).
  void Include(const RoutineTable& base) {
    for (const auto& [name, call] : base.calls_)
      calls_.insert_or_assign(name, call);
  }

  RoutinesOf& Add(std::string name, void (T::*routine)()) {
    calls_[std::move(name)] = [routine](Behaviour& b, const MessageArg&) {
      (static_cast<T&>(b).*routine)();
      return true;
    };
    return *this;
  }

  template <class Param>
  RoutinesOf& Add(std::string name, void (T::*routine)(Param)) {
    using Value = std::remove_cvref_t<Param>;
    static_assert(std::is_same_v<Value, std::string> || std::is_same_v<Value, int> ||
                      std::is_same_v<Value, float> || std::is_same_v<Value, bool>,
                  "a routine called by name takes a string, int, float or bool");
    calls_[std::move(name)] = [routine](Behaviour& b, const MessageArg& arg) {
      if (const Value* value = std::get_if<Value>(&arg)) {
        (static_cast<T&>(b).*routine)(*value);
        return true;
      }
      if constexpr (std::is_same_v<Value, float>) {
        // Whole numbers in data are welcome where a float is expected.
        if (const int* whole = std::get_if<int>(&arg)) {
          (static_cast<T&>(b).*routine)(static_cast<float>(*whole));
          return true;
        }
      }
      return false;
    };
    return *this;
  }
};

}  // namespace tramvolta::platform
