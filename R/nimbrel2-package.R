#' nimbrel2: seeded simplex-family gradient noise
#'
#' Gradient noise of the simplex family in two, three and four dimensions,
#' in a fast variant and a smooth variant. Open a long-lived noise space
#' with [noise_space()] and sample it at any points with [noise_sample()],
#' or make a whole matrix or array in one call with [noise_grid()].
#'
#' On top of these: fractal noise with [fractal_sample()] and
#' [fractal_grid()], textures that tile with [noise_tileable()], animation
#' frames that loop with [noise_loop()], and [noise_raster()] to look at a
#' matrix in one line. `vignette("nimbrel2")` shows them all.
#'
#' With other packages: [gen_nimbrel()] is a generator for ambient,
#' [noise_frame()] gives a grid as a data frame for ggplot2 and dplyr,
#' [noise_spatraster()] makes a terra raster, [noise_gif()] writes an
#' animated GIF with gifski, and [grid_tiles()] and [join_tiles()] share a
#' grid out among the workers of a cluster.
#'
#' From C and C++: other packages sample the noise natively, with no call
#' into R per point, through the header `nimbrel2.h` that nimbrel2
#' installs (`LinkingTo: nimbrel2`). The section "From C and C++" of
#' `vignette("nimbrel2")` shows a complete client in each language.
#'
#' Every value is fixed to the last bit for a given seed and point. Spaces
#' and grids take their seed from R's random number generator (one draw
#' each), so [set.seed()] makes them reproducible; the `seed` argument
#' gives the same field in every session, whatever generator kinds it
#' uses. The output range section of [noise_sample()] gives the spread of
#' each variant and dimension count, and [noise_stretch()] stretches
#' output to the full range.
#'
#' @keywords internal
#' @useDynLib nimbrel2, .registration = TRUE
#' @importFrom cli cli_progress_bar
#' @importFrom rlang caller_env
#' @importFrom stats runif
"_PACKAGE"

# The import loads cli's namespace with this one: the engine draws its
# progress bars with cli's C functions, which R finds only in a loaded
# namespace. cli_abort(), which raises the package's errors, needs rlang.
