// The page's build under Node sees the machine's files at their own paths (all but /dev and
// /proc, which stay the runtime's, and /fonts, where the page's own font is packed), and the
// whole machine under /host; it starts in the folder Node was started in.
Module["preRun"] = (Module["preRun"] || []).concat([() => {
  const kept = new Set(["dev", "proc", "fonts"]);
  const mount = (real, at) => {
    try { FS.mkdir(at); } catch (e) { /* there already */ }
    FS.mount(NODEFS, { root: real }, at);
  };
  mount("/", "/host");
  for (const entry of require("fs").readdirSync("/", { withFileTypes: true }))
    if (entry.isDirectory() && !kept.has(entry.name))
      mount("/" + entry.name, "/" + entry.name);
  FS.chdir(process.cwd());
}]);
