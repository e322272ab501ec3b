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

// The last sentence names the commands that pass true as alsoDos to AddProjectFile: deps, extract
// and export. Change the two together, or this text and the help of FILE will disagree.
constexpr char kDescription[] =
    "tremvale-prj: see inside a Turbo C / Borland C++ IDE project file (.PRJ), check many at once,\n"
    "plan a copy of its files without making it, list every file it needs (deps), copy them into a\n"
    "folder to build it elsewhere (extract), write its build as a makefile or a CMakeLists.txt\n"
    "(export), and change its directories and options.\n"
    "FILE is a host path of a project file; deps, extract and export take it as a DOS path from the\n"
    "current directory, as tremvale's -p, where no host file has that name.";

// The project file that a command takes, named alike in every command's
// help.
void AddProjectFile(CLI::App* command, std::string& file, bool alsoDos) {
  // A name without dashes makes this a positional argument. The option keeps a reference to `file`
  // and fills it during the parse, so the string must outlive that. `alsoDos` chooses the help
  // text and nothing else; how the name is looked up is up to the command that runs. The empty
  // type name keeps CLI11 from printing its own type label after FILE.
  command
      ->add_option("FILE", file,
                   alsoDos ? "The project file: a host path, or a DOS path where no host file has that name"
                           : "The project file: a host path")
      ->required()
      ->type_name("");
}

// Turns CLI11's lookup, which throws for a name it does not know, into a yes or no. It sees just
// the commands added so far, so RunPrj asks after the last add_subcommand.
bool IsCommand(CLI::App& app, const std::string& name) {
  try {
    app.get_subcommand(name);
    return true;
  } catch (const CLI::OptionNotFound&) {
    return false;
  }
}

// The settings of all commands, held together in RunPrj because the options added to the parser
// write into these fields through references. A parse fills the fields of the command that was
// given; the others keep the defaults of their structs, which are therefore also the defaults of
// the options.
struct Commands {
  ShowSettings show;
  FilesSettings files;
  std::vector<std::string> check;
  PlanSettings plan;
  ExtractSettings extract;
  // The word as typed for --case. RunPrj turns it into ExtractSettings::letterCase after the
  // parse, so a new word needs a change both in the option's check and in that translation.
  std::string extractCase = "host";
  DepsSettings deps;
  SetSettings set;
  RelocateSettings relocate;
  ExportSettings exported;
};

// tremvale's exclude and include lists, for the commands that copy or
// plan a copy.
void AddFileLists(CLI::App* command, std::string& excludeList, std::string& includeList) {
  command->add_option("-e,--exclude", excludeList, "Exclude list, as tremvale's -e")->type_name("LIST");
  command->add_option("-i,--include", includeList, "Include list, as tremvale's -i")->type_name("LIST");
}

// How the commands that gather what a project needs read its sources.
void AddIncludeSearch(CLI::App* command, bool& scanIncludes, std::vector<std::string>& includeDirectories) {
  // The leading ! makes this a negative flag: giving --no-scan stores false, and leaving it out
  // keeps the true that the settings start with.
  command->add_flag("!--no-scan", scanIncludes, "Read no source for include lines; only what the project records");
  // An option bound to a vector would otherwise go on taking the words behind it. With one value a
  // time, `deps --include-dir C:\INC X.PRJ` leaves X.PRJ to FILE, and a second directory needs a
  // second --include-dir.
  command
      ->add_option("--include-dir", includeDirectories,
                   "An include directory searched after the project's own, a DOS path (repeatable)")
      ->type_name("DIR")
      ->allow_extra_args(false);
}

// The options of the commands that write a project file.
void AddWriteOptions(CLI::App* command, WriteSettings& write) {
  // Stored inverted through the leading !, so that WriteSettings can say `backup` and start with
  // true.
  command->add_flag("!--no-backup", write.backup, "Keep no copy of the original as FILE.BAK");
  command->add_flag("--dry-run", write.dryRun, "Show what would change and write nothing");
}

// set's options named after what they choose (--memory-model large): one
// for each choice of the table of known options, and --kind for the pair
// that gives the kind of program.
void AddNamedOptions(CLI::App* set, SetSettings& settings) {
  // Adding a choice with a set name to the table of known options is enough to give `set` a new
  // option; nothing here names one by hand.
  for (const KnownOption& option : KnownOptions()) {
    if (option.kind != OPTION_VALUE_CHOICE || option.setName.empty())
      continue;
    // Joins the words for the help, so that a, b and c become a|b|c. This is a label and no check:
    // the parser takes another word too and hands it on in `named`.
    std::string words;
    for (const OptionWord& word : option.words)
      words += (words.empty() ? "" : "|") + std::string(word.word);
    // Copied because the callback below runs during the parse, after this loop has ended. The
    // callback holds `settings` by reference, so the settings must still exist then, as RunPrj's
    // do.
    uint16_t id = option.id;
    set->add_option_function<std::string>(
           "--" + std::string(option.setName),
           [&settings, id](const std::string& value) { settings.named.emplace_back(id, value); },
           "Option " + std::to_string(id) + ", the " + std::string(option.label) + (option.likely ? " (likely)" : ""))
        ->type_name(words);
  }
  // The words come from ProgramKindSetName, so the help shows the names that the rest of the
  // program uses for the kinds.
  std::string kinds;
  for (ProgramKind kind : {PROGRAM_DOS, PROGRAM_WINDOWS, PROGRAM_WINDOWS_DLL})
    kinds += (kinds.empty() ? "" : "|") + std::string(ProgramKindSetName(kind));
  set->add_option("--kind", settings.kind, "Options 246 and 279 together, the kind of program")->type_name(kinds);
}

}  // namespace

// Works in three steps whose order matters: every command is added with its options bound to `c`,
// the command line is parsed, and the one command that was given runs with its filled settings.
// The status of that command is returned as it is. When the parse ends early, for help, a version
// or an error, no command runs.
int RunPrj(int argc, const char* const* argv, DosSystem& system, const PrjOutput& output) {
  // Declared before `app`, so that it is destroyed after it: the options of `app` refer to these
  // fields.
  Commands c;
  CLI::App app(kDescription, "tremvale-prj");
  // Set before the commands are added: each takes its parent's formatter.
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", Version(), "Print the version and exit");
  // At least one and at most one command. The dispatch at the end relies on this when it takes
  // relocate for granted.
  app.require_subcommand(1, 1);
  // An option that a command does not know is not tried on the program itself, so `show X.PRJ
  // --version` is a usage error and prints no version.
  app.fallthrough(false);

  CLI::App* show = app.add_subcommand("show", "Show everything the project file holds, in file order");
  AddProjectFile(show, c.show.file, false);
  show->add_flag("--deps", c.show.dependencies, "Also list each file's dependencies as the copy reads them");
  show->add_flag("--json", c.show.json, "Write one JSON document (its shape: see the manual page)");
  show->add_flag("--force", c.show.force, "Show a file whose header is not a project file's as one");

  CLI::App* files = app.add_subcommand("files", "List the paths a copy would visit, as recorded, each once");
  AddProjectFile(files, c.files.file, false);
  // Two names for one bool: --deps stores true, --no-deps false. The default is true here, while
  // show starts with false and has to be asked for dependencies.
  files->add_flag("--deps,!--no-deps", c.files.dependencies,
                  "List (the default) or leave out each file's dependencies");
  files->add_flag("-0,--null", c.files.nulSeparated, "End each path with a NUL byte, for xargs -0");

  CLI::App* plan = app.add_subcommand("plan", "Show what a copy would do now, through the copy engine itself; "
                                               "nothing is written or asked");
  AddProjectFile(plan, c.plan.file, false);
  plan->add_option("-o,--output", c.plan.outputPath, "The output path, a DOS path as tremvale's -o")
      ->required()
      ->type_name("OUTPATH");
  AddFileLists(plan, c.plan.excludeList, c.plan.includeList);
  plan->add_flag("!--no-deps", c.plan.dependencies, "Copy no dependencies, as tremvale's -d");
  plan->add_flag("--json", c.plan.json, "Write one JSON document (its shape: see the manual page)");

  CLI::App* deps = app.add_subcommand("deps", "List every file the project needs, each once: how it is known, "
                                      "where it is, and what is missing");
  AddProjectFile(deps, c.deps.file, true);
  deps->add_flag("--json", c.deps.json, "Write one JSON document (its shape: see the manual page)");
  AddIncludeSearch(deps, c.deps.scanIncludes, c.deps.includeDirectories);

  CLI::App* extract = app.add_subcommand(
      "extract", "Copy every file the project needs, and the project file, into a host folder, with a manifest");
  AddProjectFile(extract, c.extract.file, true);
  extract->add_option("-o,--output", c.extract.outputFolder, "The output folder, a host path (made when missing)")
      ->required()
      ->type_name("DIR");
  AddFileLists(extract, c.extract.excludeList, c.extract.includeList);
  AddIncludeSearch(extract, c.extract.scanIncludes, c.extract.includeDirectories);
  // The check compares exactly, so UPPER is refused during the parse. Its description is emptied
  // because the type name already lists the words in the help. The default is not a typed value
  // and does not pass through the check.
  extract->add_option("--case", c.extractCase, "Letter case of the copies' names (default: host)")
      ->check(CLI::IsMember({"host", "upper", "lower"}).description(""))
      ->type_name("host|upper|lower");
  extract->add_flag("--dry-run", c.extract.dryRun, "Show what would be copied; write nothing");
  extract->add_flag("--json", c.extract.json, "Write one JSON document (its shape: see the manual page)");
  extract->add_flag("--allow-missing", c.extract.allowMissing, "End with status 0 although needed files are missing");
  extract->add_option("--build-file", c.extract.buildFile,
                      "Also write a makefile (make) or a CMakeLists.txt (cmake) for the extracted tree, as export "
                      "does, beside the project file's copy")
      ->check(CLI::IsMember({"make", "cmake"}).description(""))
      ->type_name("make|cmake");

  CLI::App* check = app.add_subcommand("check", "Check project files: one line each and a summary");
  // Bound to a vector, so `check A.PRJ B.PRJ` collects both names, and `required` asks for at
  // least one.
  check->add_option("FILE", c.check, "The project files: host paths")->required()->type_name("");

  CLI::App* set = app.add_subcommand("set", "Change options; the file is replaced in one step, FILE.BAK kept");
  AddProjectFile(set, c.set.file, false);
  // The four options from here on are bound to std::optional fields: one that is not given stays
  // without a value, which RunSet can tell from a text that was given.
  set->add_option("--output-dir", c.set.outputDirectory, "Option 301, the output directory")->type_name("DIR");
  set->add_option("--include-dirs", c.set.includeDirectories, "Option 302, the include directories, separated by ;")->type_name("DIRS");
  set->add_option("--library-dirs", c.set.libraryDirectories, "Option 303, the library directories, separated by ;")->type_name("DIRS");
  set->add_option("--defines", c.set.defines, "Option 307, the defines, separated by ;")->type_name("DEFINES");
  AddNamedOptions(set, c.set);
  // Takes one value a time, so that a FILE written behind it is not swallowed. The text is stored
  // whole, as ID=VALUE, and is not split here.
  set->add_option("--option", c.set.options, "Any option the program can set, by its id (repeatable)")
      ->type_name("ID=VALUE")
      ->allow_extra_args(false);
  AddWriteOptions(set, c.set.write);

  CLI::App* relocate = app.add_subcommand("relocate", "Rewrite every recorded path that begins with a prefix");
  AddProjectFile(relocate, c.relocate.file, false);
  relocate->add_option("--from", c.relocate.from, "The old prefix, e.g. C:\\OLD")->required()->type_name("PREFIX");
  relocate->add_option("--to", c.relocate.to, "The new prefix, e.g. D:\\WORK\\NEW")->required()->type_name("PREFIX");
  AddWriteOptions(relocate, c.relocate.write);

  // Called exporter, and its settings exported, because export is a C++ keyword.
  CLI::App* exporter = app.add_subcommand("export", "Write the project's build: a makefile for the IDE's DOS tools, "
                                                     "a CMakeLists.txt or its JSON description");
  AddProjectFile(exporter, c.exported.file, true);
  exporter->add_option("--format", c.exported.format, "make, cmake or json")
      ->required()
      ->check(CLI::IsMember({"make", "cmake", "json"}).description(""))
      ->type_name("make|cmake|json");
  exporter->add_option("-o,--output", c.exported.outputFile, "Write to this host file instead of standard output")
      ->type_name("OUTFILE");
  // Has no IsMember check, unlike --format, so any word passes the parse and reaches RunExport as
  // typed.
  exporter->add_option("--toolchain", c.exported.toolchain,
                       "The IDE's command-line compiler of the makefile: tcc or bcc (default: from the include "
                       "directories)")
      ->type_name("tcc|bcc");

  // CLI11 would only say that a command is required.
  if (argc > 1 && argv[1][0] != '-' && !IsCommand(app, argv[1])) {
    // The test looks at the first argument alone and leaves one that begins with a dash to the
    // parser. `shwo X.PRJ` thus ends here with "unknown command 'shwo'" and status 2.
    output.Error("unknown command '" + std::string(argv[1]) + "'");
    output.err << "Run 'tremvale-prj --help' for more information.\n";
    return kPrjUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // CLI11 reports a request for help or the version by throwing, and derives those types from
    // ParseError. They must be caught before it, or --help would end as a usage error. app.exit
    // prints the text and returns the status, 0 here; it does not end the process.
    return app.exit(e, output.out, output.err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, output.out, output.err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, output.out, output.err);
  } catch (const CLI::ParseError& e) {
    // CLI11 has a status of its own for each kind of error; callers of this program get kPrjUsage
    // for all of them.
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
    // "upper" and "lower" are matched by name and whatever remains is taken as host. That holds
    // because the check on --case lets no fourth word through.
    c.extract.letterCase = c.extractCase == "upper"   ? TARGET_CASE_UPPER
                           : c.extractCase == "lower" ? TARGET_CASE_LOWER
                                                      : TARGET_CASE_HOST;
    return RunExtract(c.extract, system, output);
  }
  if (set->parsed())
    return RunSet(c.set, output);
  if (exporter->parsed())
    return RunExport(c.exported, system, output);
  // The parse has made sure that one command was given, and the tests above cover every other one.
  return RunRelocate(c.relocate, output);
}

}  // namespace tremvale
