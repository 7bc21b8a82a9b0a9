#pragma once

#include "JobList.h"
#include "RenderJob.h"
#include "RenderOptions.h"

#include <QJsonObject>
#include <QString>

namespace slipforge::tools {

// The record of what a run is, kept beside its outputs as
// OUT/.slipforge-run.json: the list (SHA-256 and number of jobs), the shard
// count, every option and setting that shapes an output (format, resolution,
// record characters, PDF settings, --root, --hash-folders, --max-attempts,
// footer contacts, version) and the SHA-256 of every picture a document
// prints. The first call of a run writes it; every later call into the same
// folder, and the merge, must match it: a rerun that forgets --pictures, a
// node without the settings file, or a list regenerated in another order is
// refused before anything is written, with the differences named.
QString runManifestPath(const QString& outputFolder);

// What this call would write as the manifest.
QJsonObject describeRun(const RenderOptions& options, const ListDigest& list, const RenderSettings& settings);

// Whether `outputFolder` holds the manifest of a run, which `run` matches.
// Throws UsageError naming every difference when it does not match, and for a
// manifest that cannot be read.
enum class RunMatch { NoManifest, Matches };
RunMatch compareWithRun(const QString& outputFolder, const QJsonObject& run);

// Writes `run` as the manifest of `outputFolder` when there is none (never
// replacing one another call wrote at the same moment), or checks it against
// the one there. Throws UsageError as compareWithRun(), and for a manifest
// that cannot be written.
void claimRun(const QString& outputFolder, const QJsonObject& run);

// The merge's check: the manifest at `path` describes a run of this list.
// Throws UsageError.
void checkRunList(const QString& path, const ListDigest& list);

} // namespace slipforge::tools
