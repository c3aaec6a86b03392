#' Tileable 2D noise
#'
#' Makes a matrix of noise whose opposite edges join: copies of it laid
#' side by side, in either direction, show no seam. Each axis is wrapped
#' round a circle, and the two circles together make a torus in 4D noise,
#' so the texture repeats without the stretching or mirroring that other
#' ways of hiding a seam bring.
#'
#' The circle of an axis of `n` elements has length `n * frequency`, so
#' neighbouring elements lie about `frequency` apart in noise space, as in
#' [noise_grid()], and features have the same size as there. Element
#' `[k + 1, j + 1]` (with `k`, `j` from 0) is the 4D noise at
#' `x = rx * cos(2 * pi * k / nx)`, `y = rx * sin(2 * pi * k / nx)`,
#' `z = ry * cos(2 * pi * j / ny)`, `w = ry * sin(2 * pi * j / ny)`, where
#' `c(nx, ny)` is `dim`, `rx = nx * frequency / (2 * pi)` and
#' `ry = ny * frequency / (2 * pi)`. The index after the last, `k = nx`, is
#' the point `k = 0` again. With more than one octave, the octaves of
#' [fractal_sample()] are summed at these points; since each octave scales
#' the whole torus, it tiles too.
#'
#' A tile needs several features along each axis to look like noise. With
#' circles of length 2 or less, the noise along each is close to a single
#' wave and the tile is a regular pattern of bumps, the negative of itself
#' shifted by half a tile. Over 40 seeds, the correlation of a tile with
#' itself shifted by half a tile averaged 0.65 in size for circles of
#' length 2, 0.10 for length 5 and 0.05 for length 10. The default
#' frequency, 0.08, gives circles of length 5 for 64 elements and 10 for
#' 128; keep `n * frequency` at 5 or more.
#'
#' 4D noise has about half the spread of 2D noise (see the output range
#' in [noise_sample()]); [noise_stretch()] stretches a tile to the full
#' range.
#'
#' One noise space is opened, seeded as [noise_space()] describes, and
#' freed before the call returns. The sines and cosines of the circles are
#' the package's own rather than the platform's mathematics library's, so
#' the tile, like every other result, is the same to the last bit on every
#' platform. Each is within one unit in the last place of the true value,
#' and exact at the quarter turns (0, 1 and -1).
#'
#' @param dim The sizes along x and y: 2 whole non-negative numbers.
#' @param frequency The step in noise space between neighbouring elements,
#'   a positive number: each circle has length `frequency` times the size
#'   of its axis. Larger values give more, smaller features.
#' @inheritParams noise_space
#' @inheritParams fractal_sample
#' @param octaves The number of octaves; 1 gives plain noise.
#' @param space `NULL`, or an open 4D space from [noise_space()] whose field
#'   to make the tile of, in place of `type`, `seed` and `continuous`.
#' @return A double matrix.
#' @seealso [noise_loop()] for animation frames that loop.
#' @export
#' @examples
#' tile <- noise_tileable(c(64, 64), seed = 1)
#' # Four copies join without a seam
#' plot(noise_raster(rbind(cbind(tile, tile), cbind(tile, tile))))
#' # Fractal tiles join as well
#' rough <- noise_tileable(c(64, 64), 0.1, "smooth", seed = 1, octaves = 4)
#' plot(noise_raster(cbind(rough, rough)))
noise_tileable <- function(dim, frequency = 0.08, type = "fast", seed = NULL, octaves = 1,
                           lacunarity = 2, gain = 0.5, fractal = "fbm", continuous = FALSE,
                           space = NULL) {
  rlang::check_required(dim)
  call <- environment()
  dim <- check_dim(dim, 2L, call)
  frequency <- check_frequency(frequency, call)
  field <- grid_field(4L, type, seed, continuous, space, call)
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  check_reach(max(dim) * frequency / (2 * pi) * largest_scale(options), field$record$variant, 4L,
    reach_arguments(frequency = TRUE, octaves = octaves_reach(options),
      lacunarity = octaves_reach(options)), call)
  u <- circle(dim[1], dim[1] * frequency / (2 * pi))
  v <- circle(dim[2], dim[2] * frequency / (2 * pi))
  layout <- list(tables = list(u$x, u$y, v$x, v$y), axis_of = c(1L, 1L, 2L, 2L))
  grid_values(field, layout, options)
}

#' Noise frames that loop
#'
#' Makes the frames of an animation whose last frame leads back into the
#' first. Each frame is a grid like [noise_grid()]'s, and from frame to
#' frame the two coordinates after the grid's travel once round a circle:
#' a row of values (`dim` of length 1) uses 3D noise, an image (`dim` of
#' length 2) uses 4D noise.
#'
#' Frame `t + 1` (with `t` from 0) samples the grid coordinates of
#' [grid_coordinates()] together with `radius * cos(2 * pi * t / frames)`
#' and `radius * sin(2 * pi * t / frames)`; the frame after the last,
#' `t = frames`, is the first again. With more than one octave, the octaves
#' of [fractal_sample()] are summed at these points; each octave scales the
#' circle too, so it loops as well.
#'
#' The frames sample 3D or 4D noise, whose spread is smaller than that of
#' 2D noise (see the output range in [noise_sample()]); [noise_stretch()]
#' stretches them to the full range.
#'
#' One noise space is opened, seeded as [noise_space()] describes, and
#' freed before the call returns. The sines and cosines of the circle are
#' the package's own rather than the platform's mathematics library's, so
#' the frames, like every other result, are the same to the last bit on
#' every platform. Each is within one unit in the last place of the true
#' value, and exact at the quarter turns (0, 1 and -1).
#'
#' @param dim The size of a frame: 1 or 2 whole non-negative numbers, or a
#'   tile from [grid_tiles()] of a 2D grid, which marks the frames with the
#'   tile, for [join_tiles()].
#' @param frames The number of frames, a whole number, 1 or more.
#' @param radius The radius of the circle in noise space, a non-negative
#'   number. The frames change through about `2 * pi * radius` features'
#'   worth of noise over the loop, so larger values make them change more.
#' @param space `NULL`, or an open space from [noise_space()] with two
#'   dimensions more than `dim` has sizes, whose field to make the frames
#'   of, in place of `type`, `seed` and `continuous`.
#' @inheritParams noise_grid
#' @inheritParams noise_tileable
#' @return An array with the frames along its last dimension: a matrix of
#'   `dim` by `frames` for 1D frames, an array of `c(dim, frames)` for 2D
#'   frames, with `dim` as its only attribute.
#' @seealso [noise_tileable()] for noise that tiles in space.
#' @export
#' @examples
#' frames <- noise_loop(c(48, 48), frames = 8, radius = 0.5, frequency = 0.08, seed = 1)
#' dim(frames)
#' op <- par(mfrow = c(2, 4), mar = c(0, 0, 0, 0))
#' for (t in 1:8) plot(noise_raster(frames[, , t], range = range(frames)))
#' par(op)
#' # A wave whose shape loops
#' waves <- noise_loop(100, frames = 30, seed = 2)
#' matplot(waves[, c(1, 10, 20)], type = "l", lty = 1)
noise_loop <- function(dim, frames, radius = 1, frequency = 0.03, type = "fast", seed = NULL,
                       octaves = 1, lacunarity = 2, gain = 0.5, fractal = "fbm", origin = 0,
                       continuous = FALSE, space = NULL) {
  rlang::check_required(dim)
  rlang::check_required(frames)
  call <- environment()
  request <- grid_request(dim, 1:2, frequency, origin, call)
  frames <- check_count(frames, "frames", call)
  check_element_count(c(request$layout$dim, frames), "{.arg dim} and {.arg frames} ask", call)
  radius <- check_non_negative(radius, "radius", call)
  field <- grid_field(request$axes + 2L, type, seed, continuous, space, call)
  options <- fractal_options(octaves, lacunarity, gain, fractal, call)
  check_reach(max(request$reach, radius) * largest_scale(options), field$record$variant,
    request$axes + 2L, reach_arguments(frequency = request$reach >= radius,
      origin = request$reach >= radius && origin_given(request), radius = radius >= request$reach,
      octaves = octaves_reach(options), lacunarity = octaves_reach(options)), call)
  axes <- grid_axes(request$layout)
  frame_axis <- request$axes + 1L
  layout <- list(tables = c(axes, unname(circle(frames, radius))),
    axis_of = c(seq_len(request$axes), frame_axis, frame_axis))
  tile_marked(grid_values(field, layout, options), request)
}
