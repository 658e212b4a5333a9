// The kind of device the game runs on, as the game asks it (ad heights, iPad layouts).
#pragma once

namespace engine {

enum class TargetPlatform { Android, IPhone, IPad, Linux };

// The platform the running build reports. The desktop build is a stand-in for the phone build and
// answers Android, as the game it hosts is the Android one.
TargetPlatform currentTargetPlatform();

} // namespace engine
