#pragma once
// How the device reaches the internet, as the app asks before a download.
#include "platform/core/render/NamedEnumCodec.h"

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

inline constexpr EnumName<NetworkReachability> kNetworkReachabilityNames[] = {
    {NetworkReachability::NotReachable, "NotReachable"},
    {NetworkReachability::ReachableViaCarrierDataNetwork, "ReachableViaCarrierDataNetwork"},
    {NetworkReachability::ReachableViaLocalAreaNetwork, "ReachableViaLocalAreaNetwork"}};

template <>
struct FieldCodec<NetworkReachability> : NamedEnumCodec<NetworkReachability, kNetworkReachabilityNames> {};
