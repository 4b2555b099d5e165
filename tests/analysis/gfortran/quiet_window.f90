! Expected report lines of a window far quieter than the others and of a
! window without noise, for the layout test of the observation equations
! under interval weights; run with
!   gfortran quiet_window.f90 -o qw && ./qw
program qw
  implicit none
  character(len=*), parameter :: f = &
       "(1X,A,I6,2X,I4,5('.',I2.2),' - ',I4,5('.',I2.2),'  noise:',F14.8,'  median:',F14.8)"
  write(*,f) 'window far quieter than the others, eliminated:', 40, 2023, 2, 9, 0, 0, 0, 2023, 2, 9, 23, 0, 0, &
       2.38482203d-4, 2.42811595d0
  write(*,f) 'window far quieter than the others, eliminated:', 7, 2023, 1, 7, 0, 0, 0, 2023, 1, 7, 23, 0, 0, &
       0.21291484d0, 5.87914871d0
  write(*,f) 'window far quieter than the others, eliminated:', 2, 2023, 1, 2, 0, 0, 0, 2023, 1, 2, 23, 0, 0, &
       1.5d0, 123456.789d0
  write(*,'(1X,A,I6)') 'window without noise, eliminated:', 40
end program
