// The game under Node.js sees the process's environment (LANG, HOME, ROADHAUL_CONTENT_DIR...) as
// the desktop game does, and finds its content from its own place: the nearest share/roadhaul
// above the folder of this script, as it would above its executable.
// The module is read from disk here: Node.js 18 and later have a fetch that takes no file paths.
Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
  if (ENV['ROADHAUL_CONTENT_DIR']) return;
  var fs = require('fs'), path = require('path');
  var installed = path.dirname(path.dirname(path.resolve(process.argv[1])));
  for (var dir = installed;; dir = path.dirname(dir)) {
    var candidate = path.join(dir, '@ROADHAUL_CONTENT_SUBDIR@');
    if (fs.existsSync(candidate) && fs.statSync(candidate).isDirectory()) {
      ENV['ROADHAUL_CONTENT_DIR'] = fs.realpathSync(candidate);
      return;
    }
    if (dir === path.dirname(dir)) return;
  }
});
