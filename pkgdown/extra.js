/*
 * Search on a site opened from disk. There the browser refuses to fetch
 * the search index, search.json, which pkgdown's search asks for when the
 * search box first takes focus; the same index as a script,
 * search-index.js beside it, loads from disk, so this answers that fetch
 * from the script, with each page's path, which the index gives from the
 * site's root, made a file URL. Over HTTP the search fetches search.json
 * as before.
 */
(function (window, document) {
  "use strict";
  if (window.location.protocol !== "file:") return;
  var root = document.currentScript.src.replace(/extra\.js$/, "");
  var fetchFirst = window.fetch;
  var index = null;

  function loadIndex() {
    if (!index) {
      index = new Promise(function (resolve, reject) {
        var script = document.createElement("script");
        script.src = root + "search-index.js";
        script.onload = function () {
          resolve(window.nimbrel2SearchIndex.map(function (entry) {
            if (typeof entry.path !== "string") return entry;
            return Object.assign({}, entry, { path: root + entry.path.replace(/^\//, "") });
          }));
        };
        script.onerror = function () { reject(new Error("search-index.js did not load")); };
        document.head.appendChild(script);
      });
    }
    return index;
  }

  window.fetch = function (resource) {
    var url = typeof resource === "string" ? resource : resource.url;
    if (/(^|\/)search\.json$/.test(url)) {
      return loadIndex().then(function (data) {
        return new Response(JSON.stringify(data), {
          headers: { "Content-Type": "application/json" }
        });
      });
    }
    return fetchFirst.apply(this, arguments);
  };
})(window, document);
