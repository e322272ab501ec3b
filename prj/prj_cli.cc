// The command line of tremvale-prj: GNU-style options, one command a run.

#include <memory>

#include <CLI/CLI.hpp>

#include "prj/help_formatter.h"
#include "prj/prj_command.h"
#include "project/option_meaning.h"

#ifndef TREMVALE_PRJ_VERSION
#define TREMVALE_PRJ_VERSION ""
#endif

namespace tremvale {

namespace {

// The version that the build gives the program, or 0.0.0 where it gives
// none.
std::string Version() {
  std::string version = TREMVALE_PRJ_VERSION;
  return version.empty() ? "0.0.0" : version;
}

constexpr char kDescription[] =
    "tremvale-prj: see inside a Turbo C / Borland C++ IDE project file (.PRJ), plan a copy\n"
    "of its files without making it, check many project files at once, and change a project's\n"
    "directories and options. FILE is a host path of a project file.";

bool IsCommand(CLI::App& app, const std::string& name) {
  try {
    app.get_subcommand(name);
    return true;
  } catch (const CLI::OptionNotFound&) {
    return false;
  }
}

struct Commands {
  ShowSettings show;
  FilesSettings files;
  std::vector<std::string> check;
  PlanSettings plan;
  ExtractSettings extract;
  std::string extractCase = "host";
  DepsSettings deps;
  SetSettings set;
  RelocateSettings relocate;
  ExportSettings exported;
};

// The options of the commands that write a project file.
void AddWriteOptions(CLI::App* command, WriteSettings& write) {
  command->add_flag("!--no-backup", write.backup, "Keep no copy of the original as FILE.BAK");
  command->add_flag("--dry-run", write.dryRun, "Show what would change and write nothing");
}

// set's options named after what they choose (--memory-model large): one
// for each choice of the table of known options, and --kind for the pair
// that gives the kind of program.
void AddNamedOptions(CLI::App* set, SetSettings& settings) {
  for (const KnownOption& option : KnownOptions()) {
    if (option.kind != OPTION_VALUE_CHOICE || option.setName.empty())
      continue;
    std::string words;
    for (const OptionWord& word : option.words)
      words += (words.empty() ? "" : "|") + std::string(word.word);
    uint16_t id = option.id;
    set->add_option_function<std::string>(
           "--" + std::string(option.setName),
           [&settings, id](const std::string& value) { settings.named.emplace_back(id, value); },
           "Option " + std::to_string(id) + ", the " + std::string(option.label) + (option.likely ? " (likely)" : ""))
        ->type_name(words);
  }
  std::string kinds;
  for (ProgramKind kind : {PROGRAM_DOS, PROGRAM_WINDOWS, PROGRAM_WINDOWS_DLL})
    kinds += (kinds.empty() ? "" : "|") + std::string(ProgramKindSetName(kind));
  set->add_option("--kind", settings.kind, "Options 246 and 279 together, the kind of program")->type_name(kinds);
}

}  // namespace

int RunPrj(int argc, const char* const* argv, DosSystem& system, const PrjOutput& output) {
  Commands c;
  CLI::App app(kDescription, "tremvale-prj");
  // Set before the commands are added: each takes its parent's formatter.
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", Version(), "Print the version and exit");
  app.require_subcommand(1, 1);
  app.fallthrough(false);

  CLI::App* show = app.add_subcommand("show", "Show everything the project file holds, in file order");
  show->add_option("FILE", c.show.file, "The project file")->required();
  show->add_flag("--deps", c.show.dependencies, "Also list each file's dependencies as the copy reads them");
  show->add_flag("--json", c.show.json, "Write one JSON document (its shape: see the manual page)");
  show->add_flag("--force", c.show.force, "Show a file whose header is not a project file's as one");

  CLI::App* files = app.add_subcommand("files", "List the paths a copy would visit, as recorded, each once");
  files->add_option("FILE", c.files.file, "The project file")->required();
  files->add_flag("--deps,!--no-deps", c.files.dependencies,
                  "List (the default) or leave out each file's dependencies");
  files->add_flag("-0,--null", c.files.nulSeparated, "End each path with a NUL byte, for xargs -0");

  CLI::App* check = app.add_subcommand("check", "Check project files: one line each and a summary");
  check->add_option("FILE", c.check, "The project files")->required();

  CLI::App* plan = app.add_subcommand("plan", "Show what a copy would do now, through the copy engine itself; "
                                               "nothing is written or asked");
  plan->add_option("FILE", c.plan.file, "The project file")->required();
  plan->add_option("-o,--output", c.plan.outputPath, "The output path, a DOS path as tremvale's -o")
      ->required()
      ->type_name("OUTPATH");
  plan->add_option("-e,--exclude", c.plan.excludeList, "Exclude list, as tremvale's -e")->type_name("LIST");
  plan->add_option("-i,--include", c.plan.includeList, "Include list, as tremvale's -i")->type_name("LIST");
  plan->add_flag("!--no-deps", c.plan.dependencies, "Copy no dependencies, as tremvale's -d");
  plan->add_flag("--json", c.plan.json, "Write one JSON document (its shape: see the manual page)");

  CLI::App* extract = app.add_subcommand(
      "extract", "Copy every file the project needs, and the project file, into a host folder, with a manifest");
  extract->add_option("PROJECT", c.extract.file, "The project file, a DOS path as tremvale's -p")->required();
  extract->add_option("-o,--output", c.extract.outputFolder, "The output folder, a host path (made when missing)")
      ->required()
      ->type_name("DIR");
  extract->add_option("-e,--exclude", c.extract.excludeList, "Exclude list, as tremvale's -e")->type_name("LIST");
  extract->add_option("-i,--include", c.extract.includeList, "Include list, as tremvale's -i")->type_name("LIST");
  extract->add_flag("!--no-scan", c.extract.scanIncludes, "Read no sources for include lines");
  extract->add_option("--include-dir", c.extract.includeDirectories,
                      "An include directory searched after the project's (repeatable)")
      ->type_name("DIR")
      ->allow_extra_args(false);
  extract->add_option("--case", c.extractCase, "Letter case of the copies' names: host (default), upper, lower")
      ->check(CLI::IsMember({"host", "upper", "lower"}).description(""))
      ->type_name("CASE");
  extract->add_flag("--dry-run", c.extract.dryRun, "Show what would be copied; write nothing");
  extract->add_flag("--json", c.extract.json, "Write one JSON document (its shape: see the manual page)");
  extract->add_flag("--allow-missing", c.extract.allowMissing, "End with status 0 although needed files are missing");
  extract->add_option("--build-file", c.extract.buildFile,
                      "Also write a makefile (make) or a CMakeLists.txt (cmake) for the extracted tree, as export "
                      "does, beside the project file's copy")
      ->check(CLI::IsMember({"make", "cmake"}).description(""))
      ->type_name("make|cmake");
  CLI::App* deps = app.add_subcommand("deps", "List every file the project needs, each once: how it is known, "
                                      "where it is, and what is missing");
  deps->add_option("PROJECT", c.deps.file, "The project file, a DOS path as tremvale's -p")->required();
  deps->add_flag("--json", c.deps.json, "Write one JSON document (its shape: see the manual page)");
  deps->add_flag("!--no-scan", c.deps.scanIncludes, "Read no source for include lines; only what the project records");
  deps->add_option("--include-dir", c.deps.includeDirectories,
                   "An include directory searched after the project's own (repeatable)")
      ->type_name("DIR");

  CLI::App* set = app.add_subcommand("set", "Change options; the file is replaced in one step, FILE.BAK kept");
  set->add_option("FILE", c.set.file, "The project file")->required();
  set->add_option("--output-dir", c.set.outputDirectory, "Option 301, the output directory")->type_name("TEXT");
  set->add_option("--include-dirs", c.set.includeDirectories, "Option 302, the include directories")->type_name("TEXT");
  set->add_option("--library-dirs", c.set.libraryDirectories, "Option 303, the library directories")->type_name("TEXT");
  set->add_option("--defines", c.set.defines, "Option 307, the defines")->type_name("TEXT");
  AddNamedOptions(set, c.set);
  set->add_option("--option", c.set.options, "Any option the program can set, by its id (repeatable)")
      ->type_name("ID=VALUE")
      ->allow_extra_args(false);
  AddWriteOptions(set, c.set.write);

  CLI::App* relocate = app.add_subcommand("relocate", "Rewrite every recorded path that begins with a prefix");
  relocate->add_option("FILE", c.relocate.file, "The project file")->required();
  relocate->add_option("--from", c.relocate.from, "The old prefix, e.g. C:\\OLD")->required();
  relocate->add_option("--to", c.relocate.to, "The new prefix, e.g. D:\\WORK\\NEW")->required();
  AddWriteOptions(relocate, c.relocate.write);

  CLI::App* exporter = app.add_subcommand("export", "Write the project's build: a makefile for the IDE's DOS tools, "
                                                     "a CMakeLists.txt or its JSON description");
  exporter->add_option("FILE", c.exported.file, "The project file")->required();
  exporter->add_option("--format", c.exported.format, "make, cmake or json")
      ->required()
      ->check(CLI::IsMember({"make", "cmake", "json"}).description(""))
      ->type_name("make|cmake|json");
  exporter->add_option("-o,--output", c.exported.outputFile, "Write to this host file instead of standard output")
      ->type_name("FILE");
  exporter->add_option("--toolchain", c.exported.toolchain,
                       "The IDE's command-line compiler of the makefile: tcc or bcc (default: from the include "
                       "directories)")
      ->type_name("NAME");

  // CLI11 would only say that a command is required.
  if (argc > 1 && argv[1][0] != '-' && !IsCommand(app, argv[1])) {
    output.Error("unknown command '" + std::string(argv[1]) + "'");
    output.err << "Run 'tremvale-prj --help' for more information.\n";
    return kPrjUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, output.out, output.err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, output.out, output.err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, output.out, output.err);
  } catch (const CLI::ParseError& e) {
    output.Error(e.what());
    output.err << "Run 'tremvale-prj --help' for more information.\n";
    return kPrjUsage;
  }

  if (show->parsed())
    return RunShow(c.show, output);
  if (files->parsed())
    return RunFiles(c.files, output);
  if (check->parsed())
    return RunCheck(c.check, output);
  if (plan->parsed())
    return RunPlan(c.plan, system, output);
  if (deps->parsed())
    return RunDeps(c.deps, system, output);
  if (extract->parsed()) {
    c.extract.letterCase = c.extractCase == "upper"   ? TARGET_CASE_UPPER
                           : c.extractCase == "lower" ? TARGET_CASE_LOWER
                                                      : TARGET_CASE_HOST;
    return RunExtract(c.extract, system, output);
  }
  if (set->parsed())
    return RunSet(c.set, output);
  if (exporter->parsed())
    return RunExport(c.exported, system, output);
  return RunRelocate(c.relocate, output);
}

}  // namespace tremvale
