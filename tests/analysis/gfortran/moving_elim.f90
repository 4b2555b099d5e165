! Expected lines of moving_elim.dat and of the console for the layout test of
! the moving elimination; run with
!   gfortran moving_elim.f90 -o me && ./me
program me
  implicit none
  write(*,'(2A)') '   Nri_a nri_b   SGM1      MSD1', '      2N2       MSD2     TI_a       TI_b'
  write(*,'(''*'',4I5)') 1, 4, 2, 2
  write(*,'(2I6,4F10.5,2F10.2,2(I5,I2.2,I2.2,I3.3))') 1, 2, 2.25d0, 0.25d0, 0.d0, 0.d0, 1078200.d0, 1078247.d0, &
       2023, 1, 1, 0, 2023, 1, 2, 23
  write(*,'(2I6,4F10.5,2F10.2,2(I5,I2.2,I2.2,I3.3))') 3, 4, 1.25d0, sqrt(0.5d0)*0.25d0, 0.d0, 0.d0, &
       1078248.d0, 1078295.d0, 2023, 1, 3, 0, 2023, 1, 4, 23
  write(*,'(2I6,4F10.5,2F10.2,2(I5,I2.2,I2.2,I3.3))') 1, 2, 2.25d0, 0.25d0, 0.d0, 0.d0
  write(*,'(2I6,4F10.5,2F10.2,2(I5,I2.2,I2.2,I3.3))') 3, 4, 1.25d0, sqrt(0.5d0)*0.25d0, 0.d0, 0.d0
end program
