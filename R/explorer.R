#' Explore noise settings interactively
#'
#' Opens a small Shiny app, in RStudio's viewer or a browser, with a control
#' for each setting of the noise: `type`, `frequency`, `octaves`,
#' `lacunarity`, `gain`, `fractal`, `seed` and `continuous`, named after the
#' arguments they set. Beside the picture stands the exact R call that makes
#' its grid, ready to copy; "Done" closes the app and returns that call.
#'
#' The picture can show the grid in plain grey, with a hypsometric colour
#' ramp (water, lowland, hills, snow), as a hillshade lit from the
#' north-west computed from the exact slopes of [surface_normals()], as
#' three by three copies of a [noise_tileable()] tile, whose seams vanish,
#' or as a looping animation of the frames of [noise_loop()]. Every grid is
#' made by the package's own functions, on [noise_threads()] threads:
#' a 512 x 512 grid of six octaves takes some tens of milliseconds, so the
#' picture follows the controls as they change. A setting the functions
#' refuse shows their error message in place of the picture; until it is
#' put right, "Done" returns the call of the last picture shown. The
#' octaves field goes up to the most octaves the package sums with the
#' lacunarity and gain set (see [fractal_sample()]).
#'
#' Each view shows one element of the grid to a pixel, the loop's 256 x 256
#' as much as the others' 512 x 512, on screens wide enough; on narrower
#' ones the picture shrinks to fit. On a phone the picture comes first and
#' stays in sight above the controls, so that every change shows.
#'
#' The app needs the shiny package, which nimbrel2 suggests rather than
#' requires.
#'
#' @return `noise_explorer()`: the R call that makes the grid last shown,
#'   as a character string (print it with [cat()]), or `NULL` when the app
#'   is cancelled. `noise_explorer_app()`: a Shiny app object, for
#'   [shiny::runApp()] and for tests.
#' @seealso [fractal_grid()], [surface_normals()], [noise_tileable()] and
#'   [noise_loop()], which the app calls.
#' @export
#' @examples
#' if (interactive() && requireNamespace("shiny", quietly = TRUE)) {
#'   code <- noise_explorer()
#'   cat(code, "\n")
#'   m <- eval(parse(text = code))
#' }
#' # The app object, for shiny::runApp() or a test driver
#' if (requireNamespace("shiny", quietly = TRUE)) {
#'   app <- noise_explorer_app()
#' }
noise_explorer <- function() {
  check_shiny(caller_env(0))
  shiny::runGadget(noise_explorer_app(), viewer = shiny::paneViewer(minHeight = 700),
    stopOnCancel = FALSE)
}

#' @rdname noise_explorer
#' @export
noise_explorer_app <- function() {
  check_shiny(caller_env(0))
  shiny::shinyApp(explorer_ui(), explorer_server)
}

check_shiny <- function(call) {
  if (!shiny_installed()) {
    abort(c("The explorer needs the shiny package, which is not installed.",
      i = 'Install it with {.code install.packages("shiny")}.'), call)
  }
}

shiny_installed <- function() requireNamespace("shiny", quietly = TRUE)
