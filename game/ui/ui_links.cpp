/*
 * Holds the one UILinks object, built on the first Get.
 */
#include "game/ui/ui_links.h"

namespace varnel {

UILinks& UILinks::Get() {
  static UILinks links;
  return links;
}

}  // namespace varnel
