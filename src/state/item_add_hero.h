// The set-up a power-up model carries for attaching itself to the hero: for each hero body
// the bone it hangs from and where it sits there (see Modules::SetModelUseItem).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace tramvolta {

struct SetupItemBody {
  std::string codeBody;     // the hero body it applies to ("N01")
  std::string nameBoneAdd;  // the bone (a descendant of the hero) the model hangs from
  platform::Vector3 localPoint;
  platform::Vector3 localAngle;           // Euler degrees
  platform::Vector3 localScale{1, 1, 1};  // applied when auto-scaling is asked for

  SetupItemBody() = default;
  SetupItemBody(std::string code, std::string bone, const platform::Vector3& point,
                const platform::Vector3& angle, const platform::Vector3& scale)
      : codeBody(std::move(code)),
        nameBoneAdd(std::move(bone)),
        localPoint(point),
        localAngle(angle),
        localScale(scale) {}

  static void DeclareFields(platform::FieldsOf<SetupItemBody>& f) {
    f.Add("codeBody", &SetupItemBody::codeBody).Add("nameBoneAdd", &SetupItemBody::nameBoneAdd);
    f.Add("localPoint", &SetupItemBody::localPoint).Add("localAngle", &SetupItemBody::localAngle);
    f.Add("localScale", &SetupItemBody::localScale);
  }
};

class ItemAddHero final : public platform::BehaviourOf<ItemAddHero> {
 public:
  std::vector<SetupItemBody> setupItem;

  static void DeclareFields(platform::FieldsOf<ItemAddHero>& f) {
    f.Add("setupItem", &ItemAddHero::setupItem, &SetupItemBody::DeclareFields);
  }

  // The first entry for that body exactly; null when there is none.
  const SetupItemBody* Find(std::string_view codeBody) const;
};

}  // namespace tramvolta
