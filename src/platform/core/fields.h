// The fields of a behaviour type that scene and template files may set, declared once by the
// type beside the fields themselves, so that a loader sets them by name and a dump prints
// them without a second list to keep in step.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tramvolta::platform {

class FieldTable {
 public:
  struct Field {
    std::string name;
  };

  const std::vector<Field>& All() const { return fields_; }
  const Field* Find(std::string_view name) const {
    for (const Field& f : fields_) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }

 protected:
  template <class T>
  friend class FieldsOf;
  std::vector<Field> fields_;
};

// The table of one behaviour type T, filled by T::DeclareFields(FieldsOf<T>&).
template <class T>
class FieldsOf : public FieldTable {
 public:
  // Takes over every field of a base type's table, ahead of T's own.
  void Include(const FieldTable& base) {
    fields_.insert(fields_.end(), base.fields_.begin(), base.fields_.end());
  }
};

}  // namespace tramvolta::platform
