#pragma once

namespace tarvik {

// The item data of a list row (a channel or a current input).
class IUserData {
 public:
  virtual ~IUserData() = default;

 protected:
  IUserData() = default;
  IUserData(const IUserData&) = default;
  IUserData& operator=(const IUserData&) = default;
};

}  // namespace tarvik
