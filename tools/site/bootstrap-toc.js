/*
 * The table of contents of the site's pages, in place of bootstrap-toc
 * 1.0.1, which pkgdown's pages call as Toc.init({$nav, $scope}) and which
 * is not in the package registries the site is built from. Like it, it
 * lists the two highest levels of headings in $scope that have no
 * data-toc-skip attribute, as nested lists of links in $nav, giving an id
 * to each heading that has none.
 */
(function (window, $) {
  "use strict";

  function headingsOf($scope, selector) {
    return $scope.filter(selector).add($scope.find(selector)).filter(":not([data-toc-skip])");
  }

  function topLevel($scope) {
    for (var level = 1; level <= 6; level++) {
      if (headingsOf($scope, "h" + level).length > 1) return level;
    }
    return 1;
  }

  function idFor(el, used) {
    if (el.id) return el.id;
    var base = $(el).text().trim().toLowerCase().replace(/[^a-z0-9]+/g, "-").replace(/^-|-$/g, "") || "section";
    var id = base;
    for (var n = 1; used[id] || document.getElementById(id); n++) id = base + "-" + n;
    used[id] = true;
    el.id = id;
    return id;
  }

  function navList() {
    return $('<ul class="nav navbar-nav"></ul>');
  }

  window.Toc = {
    init: function (opts) {
      var $nav = opts.$nav;
      var $scope = opts.$scope || $(document.body);
      if (!$nav || $nav.length === 0) return;
      $nav.attr("data-toggle", "toc");
      var level = topLevel($scope);
      var top = "h" + level;
      var $top = navList().appendTo($nav);
      var $current = null;
      var used = {};
      headingsOf($scope, top + ",h" + (level + 1)).each(function () {
        var $heading = $(this);
        var $item = $("<li></li>").append($('<a class="nav-link"></a>')
          .attr("href", "#" + idFor(this, used))
          .text($heading.data("toc-text") || $heading.text()));
        if ($heading.is(top) || !$current) {
          $top.append($item);
          $current = $item;
        } else {
          var $sub = $current.children("ul");
          if ($sub.length === 0) $sub = navList().appendTo($current);
          $sub.append($item);
        }
      });
    }
  };
})(window, jQuery);
