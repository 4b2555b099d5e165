! Expected lines of the data-residual files (resid_*.dat headers and rows,
! drift_MSD_estim.dat header and rows) for the layout tests; run with
!   gfortran dataresid_lines.f90 -o dl && ./dl
! The record: 48 hourly data from 2023-01-01 00:00 (the time origin),
! y(k) = 10.03125 + 0.25 (k - 12), two windows of 24 data, no tidal model,
! drift of degree 0 (the window mean), short-term drift of degree 1 over
! the second half of each window (on the line itself).
program dataresid_lines
  implicit none
  real*4 :: y(49)
  real*8 :: mean, res, ssq, thours, tc, tyears(2)
  integer :: k, w, i1, i2, im
  tyears(1) = 2023.0013127853881d0
  tyears(2) = 2023.0040525114155d0
  do k = 1, 49
    y(k) = 10.03125 + 0.25 * (k - 12)
  end do
  write(*,'(2a,02(a,i2.2))') 'yyyymmdd hrmnsc    thours     tdays yadjusted    drift', &
       '  dr_resid residuals', ' channel', 1, ' drift_8h'
  write(*,'(2a,03(a,i2.2))') 'yyyymmdd hrmnsc    thours     tdays yadjusted    drift', &
       '  dr_resid residuals', ' channel', 1, ' channel', 2, ' drift_8h'
  write(*,'(2A)') 'yyyymmdd hhmnsc      tyears', '     tdays    thours  drift_estim  MSD-interv'
  do w = 1, 2
    i1 = 24 * (w - 1) + 1
    i2 = 24 * w
    im = (i1 + i2) / 2
    mean = 0.d0
    do k = i1, i2
      mean = mean + y(k)
    end do
    mean = mean / 24.d0
    ssq = 0.d0
    do k = i1, i2
      thours = k - 1
      res = y(k) - mean
      ssq = ssq + res * res
      if (k < im) then
        write(*,'(I4,2I2.2,I3.2,2I2.2,F10.2,20F10.3)') 2023, 1, 1 + (k - 1) / 24, mod(k - 1, 24), 0, 0, &
             thours, thours / 24.d0, mean, mean, dble(y(k)), res, y(k)
      else
        write(*,'(I4,2I2.2,I3.2,2I2.2,F10.2,20F10.3)') 2023, 1, 1 + (k - 1) / 24, mod(k - 1, 24), 0, 0, &
             thours, thours / 24.d0, mean, mean, dble(y(k)), res, y(k), y(k), y(k + 1)
      end if
    end do
    tc = 24 * (w - 1) + 11.5d0
    write(*,'(I4,2I2.2,I3.2,2I2.2,F12.5,F10.2,F10.1,2F10.2,F10.3)') 2023, 1, w, 11, 30, 0, &
         tyears(w), tc / 24.d0, tc, mean, sqrt(ssq / 24.d0)
    write(*,'(I4,2I2.2,I3.2,2I2.2,F12.5,F10.2,F10.1,2F10.2,F10.3)') 2023, 1, w, 11, 30, 0, &
         tyears(w), tc / 24.d0, tc, mean
  end do
end program dataresid_lines
