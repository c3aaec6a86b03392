test_that("a frame holds the grid's coordinates and values, which sample the same values again", {
  cases <- list(
    # dim, frequency, type, octaves, fractal, origin
    list(c(6, 4), 0.3, "fast", 1, "fbm", 0),
    list(c(5, 3, 2), 0.7, "smooth", 1, "fbm", c(1, -2, 0.5)),
    list(c(3, 2, 2, 3), 0.4, "fast", 3, "ridged", 2),
    list(c(4, 5), 0.05, "smooth", 4, "billow", c(10, 20))
  )
  for (case in cases) {
    dim <- case[[1]]
    df <- noise_frame(dim, case[[2]], case[[3]], seed = 8, octaves = case[[4]], fractal = case[[5]],
      origin = case[[6]])
    axes <- c("x", "y", "z", "w")[seq_along(dim)]
    expect_identical(names(df), c(axes, "value"))
    expect_identical(df[axes],
      expand.grid(grid_coordinates(dim, case[[2]], case[[6]]), KEEP.OUT.ATTRS = FALSE))
    expect_identical(df$value, as.vector(fractal_grid(dim, case[[2]], case[[3]], seed = 8,
      octaves = case[[4]], fractal = case[[5]], origin = case[[6]])))
    space <- noise_space(case[[3]], length(dim), seed = 8)
    expect_identical(df$value,
      fractal_sample(space, df[axes], octaves = case[[4]], fractal = case[[5]]),
      info = deparse(case))
    if (case[[4]] == 1) expect_identical(df$value, noise_sample(space, df[axes]))
    close(space)
  }
  expect_identical(noise_frame(c(0, 3))$value, double(0))
})

test_that("ggplot2 draws a frame with geom_raster as a regular grid", {
  skip_if_not_installed("ggplot2")
  df <- noise_frame(c(40, 30), 0.03, seed = 1, origin = c(123.4, -56.7))
  plot <- ggplot2::ggplot(df, ggplot2::aes(x, y, fill = value)) + ggplot2::geom_raster()
  # Uneven steps would make geom_raster warn, or drop cells.
  expect_silent(built <- ggplot2::ggplot_build(plot))
  layer <- built$data[[1]]
  expect_identical(nrow(layer), nrow(df))
  expect_identical(length(unique(layer$xmin)), 40L)
  expect_identical(length(unique(layer$ymin)), 30L)
})
