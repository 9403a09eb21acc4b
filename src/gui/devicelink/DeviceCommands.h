#pragma once

#include <optional>

#include "core/devicelink/DeviceRequest.h"

class QWidget;

namespace tarvik {

class CBackgroundQueue;
class CLocalization;
class CModBusHelper;

// What the pages need to talk to the logger from the window's thread.
struct SDeviceCommandContext {
  CModBusHelper& link;
  CBackgroundQueue& queue;
  const CLocalization& localization;
};

// Runs one device command on a worker behind the busy dialog, with the
// background polling paused meanwhile. The request with its outcome (its
// `failed` flag and result) when the command ran to its end; nothing when the
// operator cancelled it.
std::optional<SDeviceRequest> RunDeviceCommand(QWidget* parent, const SDeviceCommandContext& context,
                                               SDeviceRequest request);

// A channel list read or written behind the channel progress dialog
// (ReadChannelList or WriteChannelList), polling paused meanwhile. The
// request with what was done: a list the operator cancelled holds the
// channels finished before it stopped and is failed with the cancelled code;
// a list that ended at a lost link has that channel's outcome.
SDeviceRequest RunChannelList(QWidget* parent, const SDeviceCommandContext& context, SDeviceRequest request);

}  // namespace tarvik
