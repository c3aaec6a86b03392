# Opens the pages of a built pkgdown site in headless Chromium and checks
# that each loads with no console error, no image that fails to load, no
# request leaving the machine and no internal link to a missing page or
# anchor; writes screenshots of the home page and of noise_rast()'s
# reference page, at its top and at its examples' first picture, into SCREENSHOT_DIR
# (screenshots/ by default). The pages are served over HTTP on the
# loopback, as a browser would see them once published:
#
#   Rscript tools/site-check.R docs [SCREENSHOT_DIR]
#
# Prints "site check: N passed, M failed", counting pages.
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

pages <- c("index.html", "reference/index.html",
  file.path("reference", basename(Sys.glob(file.path(site, "reference", "*.html")))),
  "articles/nimbrel2.html", "news/index.html")
pages <- unique(pages)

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
    links: Array.from(document.querySelectorAll('a[href]')).map(a => a.href)
  })")$result$value
  bad <- problems
  for (src in unlist(found$images)) bad <- c(bad, paste("image not shown:", src))
  for (url in unique(unlist(found$links))) {
    file <- link_file(url)
    if (is.na(file)) next
    if (!file.exists(file)) {
      bad <- c(bad, paste("broken link:", url))
    } else if (grepl("#.+", url)) {
      anchor <- utils::URLdecode(sub("^[^#]*#", "", url))
      if (!has_anchor(file, anchor)) bad <- c(bad, paste("missing anchor:", url))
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
screenshot("index.html", "site-home.png")
screenshot("reference/noise_rast.html", "site-noise-rast.png")
screenshot("reference/noise_rast.html", "site-noise-rast-examples.png", at = ".r-plt img")
invisible(session$close())
cat(sprintf("Screenshots in %s\n", normalizePath(shots)))
cat(sprintf("site check: %d passed, %d failed\n", length(pages) - failed, failed))
quit(status = if (failed > 0) 1 else 0)
