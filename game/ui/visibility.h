#pragma once
// Objects that exist only for some skins, platforms or services. Both decide once, when they
// are created. This build is the ANDROID row of the platform table.
#include <vector>

#include "engine/core/object.h"

namespace varnel {

enum class Platform { UNKOWN = 0, IOS = 1, ANDROID = 2, MAC = 3, UWP = 4, WEBGL = 5 };

class PlatformSpecificVisibility : public engine::Component {
 public:
  static constexpr Platform kThisPlatform = Platform::ANDROID;

  struct PlatformData {
    Platform _platform = Platform::UNKOWN;
    bool _isVisible = true;
  };
  struct SkinVisibilityData {
    std::vector<PlatformData> _platformData;
    bool _isVisible = true;
  };

  // One row per skin, by skin index.
  std::vector<SkinVisibilityData> _skinVisibilityData;

  void Awake() override;
};

class ServiceSpecificVisibility : public engine::Component {
 public:
  enum class Service { FACEBOOK = 0, PLAYFAB = 1, PHOTON = 2, IAP = 3 };
  struct ServiceData {
    Service service = Service::FACEBOOK;
    bool visible = true;
  };

  ServiceData service;

  static bool IsServiceEnabled(Service s) { return s != Service::IAP; }
  void Awake() override;
};

}  // namespace varnel
