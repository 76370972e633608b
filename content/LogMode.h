#pragma once
// How much the asset bundle manager writes to the engine log.
namespace AssetBundles {

enum class LogMode { All = 0, JustErrors = 1 };

// Severity of the manager's own log lines; errors are written in every mode.
enum class LogType { Info = 0, Warning = 1, Error = 2 };

}  // namespace AssetBundles
