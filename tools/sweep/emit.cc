/*
 * Writes the files that hand a sweep to an outside scheduler. emit_slurm writes an executable
 * job-array script, and emit_parallel writes one command per line. Both build each command with
 * task_command, which calls tarnix-sweep on the plan file, the output folder and one run id.
 */
#include "tools/sweep/emit.h"

#include <sys/stat.h>

namespace sweep {

namespace fs = std::filesystem;

namespace {

// The id is pasted in unquoted, so the Slurm script can pass the shell expansion "${ids[i]}" and
// have it expand at run time.
std::string task_command(const Plan& plan, const Layout& layout, const std::string& id) {
  return shell_word((layout.bin / "tarnix-sweep").string()) + " " + shell_word(plan.file.string()) +
         " -o " + shell_word(layout.out.string()) + " --run " + id;
}

}  // namespace

fs::path emit_slurm(const Plan& plan, const Layout& layout, const EmitOptions& options) {
  // A chunk below 1 counts as 1, which keeps the division and the loop bounds sane.
  const size_t chunk = static_cast<size_t>(options.chunk < 1 ? 1 : options.chunk);
  // Rounds up: 10 runs in chunks of 3 give 4 tasks, array indices 0-3.
  const size_t tasks = (plan.runs.size() + chunk - 1) / chunk;
  fs::create_directories(layout.out / "slurm");
  std::string s = "#!/bin/bash\n";
  s += "# A Slurm job array for the sweep " + plan.file.string() + ", written by tarnix-sweep\n";
  s += "# --emit slurm: one task per " +
       std::string(chunk == 1 ? "run" : std::to_string(chunk) + " runs") +
       ". Submit it with `sbatch " + (layout.out / "sweep.sbatch").string() + "`, then\n";
  s += "# gather the results with `tarnix-sweep " + plan.file.string() + " -o " +
       layout.out.string() + " --gather`.\n";
  s += "#SBATCH --job-name=tarnix-sweep\n";
  s += "#SBATCH --array=0-" + std::to_string(tasks - 1) +
       (options.limit > 0 ? "%" + std::to_string(options.limit) : "") + "\n";
  s += "#SBATCH --ntasks=1\n#SBATCH --cpus-per-task=1\n";
  s += "#SBATCH --output=" + (layout.out / "slurm" / "task-%a.out").string() + "\n";
  s += "#SBATCH --chdir=" + layout.out.string() + "\n";
  s += "ids=(";
  for (size_t i = 0; i < plan.runs.size(); ++i) s += (i ? " " : "") + plan.runs[i].id;
  s += ")\n";
  // Task 2 with chunk 3 starts at run index 6 and loops to 8. The last task stops early at the
  // length of ids.
  s += "first=$((SLURM_ARRAY_TASK_ID * " + std::to_string(chunk) + "))\n";
  s += "status=0\n";
  s += "for ((i = first; i < first + " + std::to_string(chunk) + " && i < ${#ids[@]}; i++)); do\n";
  // A failing run does not stop the rest of its chunk. The task exits with the status of the last
  // run that failed.
  s += "  " + task_command(plan, layout, "\"${ids[i]}\"") + " || status=$?\n";
  s += "done\nexit $status\n";
  const fs::path file = layout.out / "sweep.sbatch";
  write_text(file, s);
  ::chmod(file.c_str(), 0755);
  return file;
}

fs::path emit_parallel(const Plan& plan, const Layout& layout) {
  std::string s;
  for (const Run& run : plan.runs) s += task_command(plan, layout, run.id) + "\n";
  const fs::path file = layout.out / "jobs.txt";
  write_text(file, s);
  return file;
}

}  // namespace sweep
