# Opens every page of a built pkgdown site in headless Chromium and checks
# that each loads with no console error, no image that fails to load, no
# request leaving the machine, no internal link to a missing page or
# anchor, and a link to the home page; writes screenshots of the home page
# and of noise_rast()'s reference page, at its top and at its examples'
# first picture, and of the search's suggestions on a page opened from
# disk, into SCREENSHOT_DIR (screenshots/ by default). The pages
# are served over HTTP on the loopback, as a browser would see them once
# published. Then the site's search is tried as the README says to open
# the site, from disk (file://): a query must list pages of the site.
#
#   Rscript tools/site-check.R docs [SCREENSHOT_DIR]
#
# Prints "site check: N passed, M failed", counting the pages and the
# search from disk.
args <- commandArgs(trailingOnly = TRUE)
site <- normalizePath(args[1])
shots <- if (length(args) > 1) args[2] else "screenshots"
dir.create(shots, showWarnings = FALSE, recursive = TRUE)

chrome_args <- c(chromote::default_chrome_args(), "--disable-gpu", "--disable-quic",
  "--no-first-run", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", paste0("--user-data-dir=", tempfile("chromium-profile-")))
if (!nzchar(Sys.getenv("CHROMOTE_CHROME")) && nzchar(Sys.which("chromium"))) {
  Sys.setenv(CHROMOTE_CHROME = Sys.which("chromium"))
}
chromote::set_chrome_args(chrome_args)

port <- httpuv::randomPort()
server <- httpuv::startServer("127.0.0.1", port, list(staticPaths = list("/" = site)))
on.exit(httpuv::stopServer(server), add = TRUE)
base <- sprintf("http://127.0.0.1:%d/", port)

pages <- list.files(site, "[.]html$", recursive = TRUE)
pages <- pages[!startsWith(pages, "deps/")]

session <- chromote::ChromoteSession$new(width = 1280, height = 900)
problems <- character()
invisible(session$Runtime$enable())
invisible(session$Log$enable())
invisible(session$Network$enable())
session$Runtime$consoleAPICalled(wait_ = FALSE, callback_ = function(m) {
  if (m$type %in% c("error", "assert")) {
    problems <<- c(problems, paste("console:", vapply(m$args, function(a) {
      format(a$value %||% a$description %||% "")
    }, "")))
  }
})
session$Runtime$exceptionThrown(wait_ = FALSE, callback_ = function(m) {
  d <- m$exceptionDetails
  problems <<- c(problems, paste("exception:", d$exception$description %||% d$text))
})
# The browser asks every site for /favicon.ico unasked; the site has none.
session$Log$entryAdded(wait_ = FALSE, callback_ = function(m) {
  url <- m$entry$url %||% ""
  if (m$entry$level == "error" && url != paste0(base, "favicon.ico")) {
    problems <<- c(problems, paste("log:", m$entry$text, url))
  }
})
session$Network$requestWillBeSent(wait_ = FALSE, callback_ = function(m) {
  url <- m$request$url
  if (!startsWith(url, base) && !grepl("^(data|blob|about):", url)) {
    problems <<- c(problems, paste("request off the machine:", url))
  }
})
`%||%` <- function(a, b) if (is.null(a)) b else a

# Resolves a link of the site to its file, or NA when it leaves the site.
link_file <- function(url) {
  if (!startsWith(url, base)) return(NA_character_)
  path <- sub("[?#].*$", "", substring(url, nchar(base) + 1L))
  path <- utils::URLdecode(path)
  if (path == "" || endsWith(path, "/")) path <- paste0(path, "index.html")
  file.path(site, path)
}
has_anchor <- function(file, anchor) {
  html <- paste(readLines(file, warn = FALSE), collapse = "\n")
  grepl(sprintf('(id|name)="%s"', anchor), html, fixed = FALSE) ||
    grepl(sprintf('id="%s"', anchor), html, fixed = TRUE)
}

check_page <- function(page) {
  problems <<- character()
  loaded <- session$Page$loadEventFired(wait_ = FALSE)
  session$Page$navigate(paste0(base, page), wait_ = FALSE)
  session$wait_for(loaded)
  # Let scripts run past the load event before reading the page
  Sys.sleep(0.3)
  found <- session$Runtime$evaluate(returnByValue = TRUE, expression = "({
    images: Array.from(document.images).filter(i => !i.complete || i.naturalWidth === 0).map(i => i.src),
    links: Array.from(document.querySelectorAll('a[href]')).map(a => a.href),
    ids: Array.from(document.querySelectorAll('[id], [name]')).map(e => e.id || e.getAttribute('name'))
  })")$result$value
  bad <- problems
  if (page == "news/index.html") {
    heading <- session$Runtime$evaluate(returnByValue = TRUE, expression = "[
      document.querySelector('main h2').firstChild.textContent.trim(),
      document.querySelector('.navbar .nav-text').textContent.trim()]")$result$value
    if (!identical(heading[[1]], paste("nimbrel2", heading[[2]]))) {
      bad <- c(bad, sprintf("the changelog's first heading, %s, is not the version, %s",
        heading[[1]], heading[[2]]))
    }
  }
  links <- sub("#.*$", "", unlist(found$links))
  if (!any(links %in% paste0(base, c("", "index.html")))) bad <- c(bad, "no link to the home page")
  for (src in unlist(found$images)) bad <- c(bad, paste("image not shown:", src))
  for (url in unique(unlist(found$links))) {
    file <- link_file(url)
    if (is.na(file)) next
    if (!file.exists(file)) {
      bad <- c(bad, paste("broken link:", url))
    } else if (grepl("#.+", url)) {
      anchor <- utils::URLdecode(sub("^[^#]*#", "", url))
      # The page's own headings get their ids as its scripts make its
      # table of contents
      here <- identical(normalizePath(file), normalizePath(link_file(paste0(base, page))))
      found_here <- here && anchor %in% unlist(found$ids)
      if (!found_here && !has_anchor(file, anchor)) bad <- c(bad, paste("missing anchor:", url))
    }
  }
  bad
}

# A screenshot of the window, scrolled to the first element the CSS
# selector `at` finds, when given.
screenshot <- function(page, name, at = NULL) {
  loaded <- session$Page$loadEventFired(wait_ = FALSE)
  session$Page$navigate(paste0(base, page), wait_ = FALSE)
  session$wait_for(loaded)
  if (!is.null(at)) {
    session$Runtime$evaluate(sprintf("document.querySelector('%s').scrollIntoView()", at))
  }
  Sys.sleep(0.5)
  png <- session$Page$captureScreenshot(format = "png")$data
  writeBin(jsonlite::base64_dec(png), file.path(shots, name))
}

failed <- 0L
for (page in pages) {
  bad <- check_page(page)
  if (length(bad)) {
    failed <- failed + 1L
    cat("FAIL ", page, "\n", paste0("  ", unique(bad), "\n"), sep = "")
  }
}
# Search from disk: the query's suggestions, the pages they lead to
search_from_disk <- function(query) {
  problems <<- character()
  page <- paste0("file://", file.path(site, "reference", "index.html"))
  loaded <- session$Page$loadEventFired(wait_ = FALSE)
  session$Page$navigate(page, wait_ = FALSE)
  session$wait_for(loaded)
  # As a person would: focus the box, which loads the index, then type
  session$Runtime$evaluate("document.getElementById('search-input').focus()")
  for (i in 1:50) {
    Sys.sleep(0.1)
    if (!session$Runtime$evaluate(
      "document.getElementById('search-input').classList.contains('loading')")$result$value) break
  }
  session$Input$insertText(text = query)
  found <- NULL
  for (i in 1:50) {
    Sys.sleep(0.1)
    found <- session$Runtime$evaluate(returnByValue = TRUE, expression = "
      Array.from(document.querySelectorAll('.aa-suggestion')).map(s => s.textContent)")$result$value
    if (length(found)) break
  }
  suggestions <- unlist(found)
  bad <- problems[!grepl(sprintf("request off the machine: file://%s/", site), problems, fixed = TRUE)]
  if (!any(grepl(query, suggestions, fixed = TRUE))) {
    bad <- c(bad, sprintf("searching for %s from disk suggests no page with it: %s", query,
      paste(suggestions, collapse = " | ")))
    return(bad)
  }
  png <- session$Page$captureScreenshot(format = "png")$data
  writeBin(jsonlite::base64_dec(png), file.path(shots, "site-search-from-disk.png"))
  # The first suggestion opens its page, on disk
  loaded <- session$Page$loadEventFired(wait_ = FALSE)
  session$Runtime$evaluate("document.querySelector('.aa-suggestion').click()")
  session$wait_for(loaded)
  url <- session$Runtime$evaluate("location.href")$result$value
  if (!startsWith(url, paste0("file://", site, "/")) || !file.exists(sub("[?#].*$", "",
    sub("^file://", "", url)))) {
    bad <- c(bad, paste("the search's first suggestion opens no page of the site:", url))
  }
  bad
}
bad <- search_from_disk("noise_gif")
if (length(bad)) {
  failed <- failed + 1L
  cat("FAIL search from disk\n", paste0("  ", unique(bad), "\n"), sep = "")
}

screenshot("index.html", "site-home.png")
screenshot("reference/noise_rast.html", "site-noise-rast.png")
screenshot("reference/noise_rast.html", "site-noise-rast-examples.png", at = ".r-plt img")
invisible(session$close())
cat(sprintf("Screenshots in %s\n", normalizePath(shots)))
cat(sprintf("site check: %d passed, %d failed\n", length(pages) + 1L - failed, failed))
quit(status = if (failed > 0) 1 else 0)
