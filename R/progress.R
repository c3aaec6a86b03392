#' Progress bars
#'
#' Grids, sampling, fractals and the seamless functions show a cli progress
#' bar when a call runs long: the bar appears once the call has taken
#' `getOption("cli.progress_show_after")` seconds (2 by default) and is
#' updated between the chunks of points the threads evaluate. Calls of
#' fewer than about 4 million evaluations (points times octaves) never
#' show one.
#'
#' Following the conventions of cli and the other r-lib packages, bars are
#' shown only in interactive sessions: not under `Rscript`, knitr,
#' R Markdown or testthat. `options(rlib_interactive = FALSE)` turns them
#' off everywhere and `options(rlib_interactive = TRUE)` shows them in any
#' session. cli's own options apply too: `options(cli.progress_show_after =
#' Inf)` turns bars off, and options such as `cli.progress_clear`,
#' `cli.progress_bar_style` and `cli.progress_handlers` change how they
#' look or where they go.
#'
#' A bar changes nothing in the values: they are the same, to the last bit,
#' with or without one.
#'
#' @name nimbrel2-progress
#' @examples
#' # No bar for this call, in any session
#' old <- options(rlib_interactive = FALSE)
#' m <- fractal_grid(c(512, 512), octaves = 8, seed = 1)
#' options(old)
NULL

# The progress bar's settings for cli, or NULL when the session wants no
# bar: every evaluation passes them to the native engine, which draws the
# bar when the call is long enough to need one.
progress_config <- function() {
  if (!progress_wanted()) return(NULL)
  list(name = "Noise")
}

# Whether the session is interactive as r-lib's packages judge it.
progress_wanted <- function() {
  forced <- getOption("rlib_interactive")
  if (isTRUE(forced)) return(TRUE)
  if (identical(forced, FALSE)) return(FALSE)
  interactive() && !isTRUE(getOption("knitr.in.progress")) &&
    !identical(getOption("rstudio.notebook.executing"), TRUE) &&
    !identical(Sys.getenv("TESTTHAT"), "true")
}
