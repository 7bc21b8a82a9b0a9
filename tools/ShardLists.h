#pragma once

#include "JobList.h"

#include <QString>

#include <functional>
#include <vector>

namespace slipforge::tools {

// A shard list holds one shard's jobs of a job list, so that each shard of a
// run reads its own jobs instead of the whole list: 64 shards of a list of 10
// million jobs would otherwise read it 64 times. The lists of a run are
// written at once from the whole list (--split-list), as "shard-I.list" for
// shards 0 to N-1. Each begins with a line naming the list and the shard:
//   slipforge shard list<TAB>I/N<TAB>JOBS<TAB>SHA256<TAB>SHARD_JOBS
// (JOBS and SHA256 those of the whole list, SHARD_JOBS the lines that
// follow), then one line a job: its position in the whole list, a tab, its
// path.
struct ShardList {
    Shard shard;
    ListDigest list;             // of the whole list
    std::vector<ListedJob> jobs; // the shard's, with their positions in the whole list
};

// The file of shard `index` in `folder`.
QString shardListPath(const QString& folder, qint64 index);

// Reads `list` once and writes the lists of `shards` shards into `folder`
// (made if missing), using a bounded buffer whatever the list's size. The
// files take their names together once all are written; until then they are
// kept in a hidden folder, which a later split into the same folder removes
// if this one was stopped. Two splits into one folder at once are refused.
// `beforePlacing` sees the whole list's digest once every job is read and
// may refuse the lists by throwing, before any is in place. Returns the
// digest. Throws UsageError.
ListDigest writeShardLists(JobListFile& list, qint64 shards, const QString& folder,
                           const std::function<void(const ListDigest&)>& beforePlacing);

// Reads and checks a shard list: a damaged, cut short or foreign file is
// refused. Throws UsageError.
ShardList readShardList(const QString& path);

} // namespace slipforge::tools
