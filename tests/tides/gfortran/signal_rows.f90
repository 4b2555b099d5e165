! Expected lines of signal.dat and predicted.dat for the layout test of the
! prediction (one hour, 2023-01-01 05:00, 5 hours after the time origin):
! no tidal part, a zero line of -123.4375, a regression term 2 x 1.5 with
! the MSD 0.25 x 2, the observation 1005.  The prediction is single
! precision, the zero line, the MSD and the bounds double.  Run with
!   gfortran signal_rows.f90 -o sr && ./sr
program sr
  implicit none
  real :: pred, yobs, resid, absresid
  double precision :: zero, h, msd, low, high, low3s, high3s
  character(len=130) :: largest
  zero = -123.4375d0
  pred = real(0.d0 + zero)
  pred = real(dble(pred) + 2.d0 * 1.5d0)
  yobs = 1005.0
  resid = yobs - pred
  absresid = abs(resid)
  msd = sqrt((1.d0 * 0.25d0 * 2.d0)**2)
  low = pred - 1.96d0 * msd
  high = pred + 1.96d0 * msd
  low3s = pred - 3.d0 * msd
  high3s = pred + 3.d0 * msd
  h = 5.d0
  ! the row of signal.dat
  write(*,'(I4,2I2.2,I3.2,2I2.2,F10.1,F10.2,14F10.3)') 2023, 1, 1, 5, 0, 0, h, h / 24.d0, pred, zero, yobs, &
       resid, absresid, msd, low, high, low3s, high3s
  ! the row of the largest MSD, an internal write of 130 characters
  write(largest,'(I4,2I2.2,I3.2,2I2.2,F10.1,F10.2,10F10.3)') 2023, 1, 1, 5, 0, 0, h, h / 24.d0, pred, zero, yobs, &
       resid, absresid, msd, low, high
  write(*,'(A)') largest
  ! the row of predicted.dat
  write(*,'(I2.2,''h '',2(I2.2,''.''),I4,I7,F8.1,A)') 5, 1, 1, 2023, 1, pred, ' cm'
end program
